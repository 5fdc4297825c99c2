// The budgets tab in Chromium with the demo session: the threshold, suggestions with their
// confirmation, clearing, and the tab's empty state.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import {
  builtBundle,
  desktopViewport,
  openWorkbench,
  screenshotPath,
  viewTab,
} from './support/browserSuite';

describe('budgets tab in Chromium', () => {
  const suite = builtBundle();
  const open = () => openWorkbench(suite.browser, suite.url, { viewport: desktopViewport });

  const budgetsTab = (page: Page) => viewTab(page, /^Budgets/);
  const summary = (page: Page) => page.locator('.budgets-panel__status');
  const field = (page: Page, name: string) => page.getByRole('spinbutton', { name });
  const sourceOf = (page: Page, name: string) =>
    page
      .getByRole('row', { name: new RegExp(`^${name} `) })
      .locator('td')
      .last();

  it('shows its own empty state without a snapshot', async () => {
    const page = await open();
    await budgetsTab(page).click();
    await page.getByText('Load or capture a snapshot to set budgets.').waitFor();
    await expect
      .poll(() => summary(page).textContent())
      .toBe('No measurements loaded; budget status is unavailable.');
    await expect
      .poll(() => page.getByRole('heading', { name: 'Ready for Telemetry' }).count())
      .toBe(0);
    await page.close();
  });

  it('changes the threshold, fills, replaces after asking, and clears', async () => {
    const page = await open();
    await page.getByRole('button', { name: 'Load Demo Data' }).click();
    await budgetsTab(page).click();
    await page.getByRole('heading', { name: 'SLA Timing Budgets' }).waitFor();
    const before = await summary(page).textContent();
    expect(before).toMatch(/^\d+ breach · \d+ at risk · \d+ ok · 0 without budget$/);
    await page.screenshot({ path: screenshotPath('budgets-demo-dark.png') });

    // A lower threshold turns functions from OK to AT RISK.
    await field(page, 'At-risk threshold (% of budget used)').fill('50');
    const atRisk = (text: string | null) => Number(/(\d+) at risk/.exec(text ?? '')?.[1]);
    await expect
      .poll(async () => atRisk(await summary(page).textContent()))
      .toBeGreaterThan(atRisk(before));

    // Every demo function has a firmware budget, so filling leaves them all.
    const fill = page.getByRole('button', { name: 'Fill missing budgets' });
    const clear = page.getByRole('button', { name: 'Clear Korvane budgets' });
    await expect.poll(() => clear.isDisabled()).toBe(true);
    await fill.click();
    await expect.poll(() => clear.isDisabled()).toBe(true);

    // Declining the question changes nothing; accepting gives every function an override.
    const questions: string[] = [];
    let accept = false;
    page.on('dialog', (dialog) => {
      questions.push(dialog.message());
      void (accept ? dialog.accept() : dialog.dismiss());
    });
    await field(page, 'Suggest budgets: observed max + margin (%)').fill('0');
    const replace = page.getByRole('button', { name: 'Replace all budgets' });
    await replace.click();
    await expect.poll(() => clear.isDisabled()).toBe(true);
    accept = true;
    await replace.click();
    expect(questions).toEqual([
      'Replace every budget with observed max + margin?',
      'Replace every budget with observed max + margin?',
    ]);
    await expect.poll(() => clear.isDisabled()).toBe(false);
    await expect.poll(() => sourceOf(page, 'FOC_ControlLoop').textContent()).toBe('korvane');
    // With margin 0 each budget is the observed maximum: used 100.0 %, at risk, no breach.
    await expect
      .poll(() => summary(page).textContent())
      .toMatch(/ at risk · 0 ok · 0 without budget$/);
    await page.screenshot({ path: screenshotPath('budgets-replaced-dark.png') });
    await page.getByRole('button', { name: 'Switch to Light theme' }).click();
    await page.screenshot({ path: screenshotPath('budgets-replaced-light.png') });

    await clear.click();
    await expect.poll(() => sourceOf(page, 'FOC_ControlLoop').textContent()).toBe('firmware');
    await expect.poll(() => clear.isDisabled()).toBe(true);
    await page.close();
  });
});
