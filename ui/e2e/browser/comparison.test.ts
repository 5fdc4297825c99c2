// The Compare tab in Chromium with the demo session's baseline: the gate, the threshold, the
// table's cells in a time unit, and pinning the current snapshot.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import {
  builtBundle,
  desktopViewport,
  openWorkbench,
  screenshotPath,
} from './support/browserSuite';

describe('Compare tab in Chromium', () => {
  const suite = builtBundle();

  const banner = (page: Page) => page.locator('.gate-banner');
  const rowOf = (page: Page, name: string) =>
    page.locator('tr.diff-row', { has: page.getByRole('cell', { name, exact: true }) });

  it('grades the demo against its baseline and passes once the current run is pinned', async () => {
    const page = await openWorkbench(suite.browser, suite.url, { viewport: desktopViewport });
    await page.getByRole('button', { name: 'Compare' }).click();
    await page
      .getByText('Load or capture a PROF-BIN snapshot to compare against a baseline.')
      .waitFor();
    await page.getByRole('button', { name: 'Metrics' }).click();
    await page.getByRole('button', { name: 'Load Demo Data' }).click();
    await page.getByRole('button', { name: 'Compare' }).click();
    await banner(page).waitFor();

    // The demo baseline differs from the current run in three functions.
    await expect
      .poll(() => banner(page).textContent())
      .toMatch(/^REGRESSION GATE FAILED \(> \+15% per-call Avg or Max\): /);
    await expect
      .poll(() => page.locator('tr.diff-row td:first-child').allTextContents())
      .toEqual(['REGRESSED', 'IMPROVED', 'REGRESSED', ...Array<string>(9).fill('UNCHANGED')]);
    await expect
      .poll(() => rowOf(page, 'FOC_ControlLoop').locator('td').nth(9).textContent())
      .toMatch(/^\+/);
    await page.screenshot({ path: screenshotPath('compare-demo-failed-dark.png') });

    await page.getByRole('spinbutton', { name: 'Per-call Avg / Max Gate (%)' }).fill('200');
    await expect
      .poll(() => banner(page).textContent())
      .toMatch(/^REGRESSION GATE PASSED: .*\+200%/);
    await page.getByRole('spinbutton', { name: 'Per-call Avg / Max Gate (%)' }).fill('0');
    await expect
      .poll(() => banner(page).textContent())
      .toMatch(/^REGRESSION GATE FAILED \(> \+15%/);

    await page.getByRole('button', { name: 'µs' }).click();
    await expect
      .poll(() => rowOf(page, 'FOC_ControlLoop').locator('td').nth(7).textContent())
      .toMatch(/ µs$/);
    await page.getByRole('button', { name: 'Switch to Light theme' }).click();
    await page.screenshot({ path: screenshotPath('compare-demo-failed-light.png') });

    await page.getByRole('button', { name: 'Pin Current as Baseline' }).click();
    await expect
      .poll(() => banner(page).textContent())
      .toBe(
        'REGRESSION GATE PASSED: No per-call Avg or Max increase exceeds +15% across 12 matched edges (0 improved, 0 regressed, 12 unchanged; 0 new and 0 removed edges not graded)',
      );
    await page.close();
  });
});
