// The command palette in Chromium: keyboard movement with wrap-around, Enter refused on a
// disabled entry, focus given back on close, and a function entry opening its inspector.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import { builtBundle, openWorkbench } from './support/browserSuite';

describe('the command palette in Chromium', () => {
  const suite = builtBundle();
  const open = () => openWorkbench(suite.browser, suite.url);
  const dialog = (page: Page) => page.getByRole('dialog', { name: 'Command palette' });
  const search = (page: Page) =>
    page.getByRole('combobox', { name: 'Search commands and functions' });
  const activeItem = async (page: Page) => {
    const id = await search(page).getAttribute('aria-activedescendant');
    return page.locator(`#${id}`).locator('.palette-title').textContent();
  };
  const focusedName = (page: Page) =>
    page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? null);

  it('moves through the results with wrap-around at both ends', async () => {
    const page = await open();
    await page.keyboard.press('Control+k');
    await search(page).waitFor();
    await expect.poll(() => focusedName(page)).toBe('Search commands and functions');
    // Nothing loaded: the 30 fixed entries.
    await expect.poll(() => dialog(page).getByRole('option').count()).toBe(30);
    await expect.poll(() => activeItem(page)).toBe('Connect hardware target');
    await page.keyboard.press('ArrowUp');
    await expect.poll(() => activeItem(page)).toBe('Export timeline (Perfetto)');
    await page.keyboard.press('ArrowDown');
    await expect.poll(() => activeItem(page)).toBe('Connect hardware target');
    await page.keyboard.press('ArrowDown');
    await expect.poll(() => activeItem(page)).toBe('Capture hardware snapshot');
    // Tab keeps focus in the search field.
    await page.keyboard.press('Tab');
    await expect.poll(() => focusedName(page)).toBe('Search commands and functions');

    // A new query starts at its best result; Arrow Up from there reaches its last one.
    await search(page).fill('static wcet');
    await expect.poll(() => activeItem(page)).toBe('Go to Static WCET Comparison');
    const count = await dialog(page).getByRole('option').count();
    await page.keyboard.press('ArrowUp');
    await expect
      .poll(() => search(page).getAttribute('aria-activedescendant'))
      .toBe(`palette-item-${count - 1}`);
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await dialog(page).waitFor({ state: 'detached' });
    await page.locator('section.wcet-panel').waitFor();
    await page.close();
  });

  it('leaves a disabled entry unrun and the palette open on Enter', async () => {
    const page = await open();
    const status = page.locator('.status-line [role="status"]');
    const before = await status.textContent();
    await page.keyboard.press('Control+k');
    await search(page).fill('capture hardware');
    const first = dialog(page).getByRole('option').first();
    await expect.poll(() => first.getAttribute('aria-disabled')).toBe('true');
    await expect.poll(() => first.textContent()).toContain('Connect to a hardware target first');
    await page.keyboard.press('Enter');
    // Playwright clicks only what looks enabled: this click is the user's anyway.
    await first.click({ force: true });
    await expect.poll(() => dialog(page).isVisible()).toBe(true);
    await expect.poll(() => status.textContent()).toBe(before);
    await page.close();
  });

  it('gives focus back to the toolbar button or the field it was opened from', async () => {
    const page = await open();
    const button = page.getByRole('button', { name: 'Command palette (Ctrl+K)' });
    await button.click();
    await search(page).waitFor();
    await page.keyboard.press('Escape');
    await dialog(page).waitFor({ state: 'detached' });
    await expect.poll(() => focusedName(page)).toBe('Command palette (Ctrl+K)');

    // Ctrl+K works from a text field too, and closes the palette again.
    await page.getByRole('button', { name: 'Load Demo Data' }).click();
    await page.getByRole('textbox', { name: 'Filter metrics' }).focus();
    await page.keyboard.press('Control+k');
    await search(page).waitFor();
    await page.keyboard.press('Control+k');
    await dialog(page).waitFor({ state: 'detached' });
    await expect.poll(() => focusedName(page)).toBe('Filter metrics');
    await page.close();
  });

  it('a function entry opens the inspector on the metrics view', async () => {
    const page = await open();
    await page.getByRole('button', { name: 'Load Demo Data' }).click();
    const tabs = page.getByRole('navigation', { name: 'Analysis views' });
    await tabs.getByRole('button', { name: 'Timeline', exact: true }).click();
    await page.keyboard.press('Control+k');
    await search(page).fill('pid_comp');
    const first = dialog(page).getByRole('option').first();
    await expect.poll(() => first.locator('.palette-group').textContent()).toBe('Function');
    await expect
      .poll(() => first.locator('.palette-title').textContent())
      .toBe('PID_ComputeTorque');
    await expect
      .poll(() => first.locator('.palette-detail').textContent())
      .toMatch(/^[\d,]+ calls · max [\d,]+ cyc$/);
    await page.keyboard.press('Enter');
    await page.getByRole('region', { name: 'Function inspector: PID_ComputeTorque' }).waitFor();
    await expect
      .poll(() =>
        tabs.getByRole('button', { name: 'Metrics', exact: true }).getAttribute('aria-current'),
      )
      .toBe('page');
    await expect
      .poll(() => page.locator('.metrics-row--selected .metrics-name').textContent())
      .toBe('PID_ComputeTorque');
    await page.close();
  });
});
