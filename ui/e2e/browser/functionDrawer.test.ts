// The function drawer on the demo session in Chromium: opened from a metrics name and from a
// call-tree name, closed by Escape from inside its budget form with focus back on the opener,
// and pictured in both themes.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import {
  builtBundle,
  desktopViewport,
  loadDemo,
  openWorkbench,
  screenshotPath,
  viewTab,
} from './support/browserSuite';

describe('the function drawer in Chromium', () => {
  const suite = builtBundle();

  async function demoWorkbench(): Promise<Page> {
    const page = await openWorkbench(suite.browser, suite.url, { viewport: desktopViewport });
    await loadDemo(page);
    return page;
  }
  const drawer = (page: Page) => page.getByRole('region', { name: /^Function inspector: / });
  const focusedLabel = (page: Page) =>
    page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? null);

  it('closes on Escape from the budget field and gives focus back to the metrics name', async () => {
    const page = await demoWorkbench();
    const opener = page.getByRole('button', { name: /^Inspect FOC_ControlLoop, caller / }).first();
    const openerLabel = await opener.getAttribute('aria-label');
    await opener.click();
    await drawer(page).waitFor();
    await expect
      .poll(() => drawer(page).getAttribute('aria-label'))
      .toBe('Function inspector: FOC_ControlLoop');
    await expect.poll(() => focusedLabel(page)).toBe('Close function inspector');

    // The drawer sits to the right of the table, its top in view.
    const [table, side] = await Promise.all([
      page.locator('main.workbench__view').boundingBox(),
      drawer(page).boundingBox(),
    ]);
    expect(side && table && side.x >= table.x + table.width).toBe(true);
    expect(side?.width).toBe(420);

    await page.getByRole('spinbutton', { name: 'Execution budget' }).focus();
    await page.keyboard.press('Escape');
    await drawer(page).waitFor({ state: 'detached' });
    await expect.poll(() => focusedLabel(page)).toBe(openerLabel);
    await page.close();
  });

  it('opens from a call-tree name, in both themes', async () => {
    const page = await demoWorkbench();
    await viewTab(page, 'Call Tree').click();
    const table = page.getByRole('region', { name: 'Call tree table, scroll horizontally' });
    await table.getByRole('button', { name: 'FOC_ControlLoop', exact: true }).first().click();
    await drawer(page).waitFor();
    await expect.poll(() => focusedLabel(page)).toBe('Close function inspector');
    const sites = page.getByRole('region', { name: 'Call sites and parent edges' });
    await expect.poll(() => sites.getByRole('listitem').count()).toBe(1);
    // The slide-in has ended before the picture.
    await drawer(page).evaluate((element) =>
      Promise.all(element.getAnimations({ subtree: true }).map((animation) => animation.finished)),
    );
    await page.screenshot({ path: screenshotPath('function-drawer-demo-dark.png') });
    await page.getByRole('button', { name: 'Switch to Light theme' }).click();
    await page.screenshot({ path: screenshotPath('function-drawer-demo-light.png') });
    // The lower half: the budget guardrail and the call sites.
    await page
      .getByRole('heading', { name: /^Runtime SLA Timing Budget Guardrail/ })
      .evaluate((title) => title.scrollIntoView({ block: 'start' }));
    await page.screenshot({ path: screenshotPath('function-drawer-demo-budget-light.png') });
    await page.close();
  });
});
