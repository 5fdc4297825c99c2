import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import { encodeProfV5 } from '../../model';
import { makeDump } from '../../model/testing/snapshots';
import {
  builtBundle,
  openPage,
  openWorkbench,
  screenshotPath,
  viewTab,
} from './support/browserSuite';
import { installDesktopBridge } from './support/desktopBridge';

const tabNames = ['Metrics', 'Timeline', 'Call Tree', 'History', 'Jitter', 'Budgets', 'Compare'];
const snapshotBytes = Buffer.from(encodeProfV5(makeDump({ records: 4, frequency: 168_000_000 })));

describe('the workbench layout in Chromium', () => {
  const suite = builtBundle();
  const viewport = { width: 1280, height: 760 };
  const open = () => openWorkbench(suite.browser, suite.url, { viewport });

  async function importSnapshot(page: Page, name: string) {
    await page
      .locator('input.workbench__chooser')
      .setInputFiles({ name, mimeType: 'application/octet-stream', buffer: snapshotBytes });
    await page.getByText(/^Snapshot: /).waitFor();
  }

  const statusLine = (page: Page) => page.locator('.status-line [role="status"]');

  const focusedName = (page: Page) =>
    page.evaluate(() => {
      const el = document.activeElement as HTMLElement | null;
      return (el?.getAttribute('aria-label') ?? el?.textContent ?? '').trim();
    });

  it('reaches the tabs in order with the keyboard and opens a view with Enter or Space', async () => {
    const page = await open();
    const reached: string[] = [];
    for (let i = 0; i < 16; i++) {
      await page.keyboard.press('Tab');
      reached.push(await focusedName(page));
    }
    // Capture and Live Capture are disabled in a plain browser.
    expect(reached).toEqual([
      'Open',
      'Target: Disconnected',
      'cyc',
      'µs',
      'ms',
      'Switch to Light theme',
      'Command palette (Ctrl+K)',
      'Export...',
      'More actions',
      ...tabNames,
    ]);

    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    await expect.poll(() => focusedName(page)).toBe('History');
    await page.keyboard.press('Enter');
    const history = viewTab(page, 'History');
    await expect.poll(() => history.getAttribute('aria-current')).toBe('page');
    await page.getByRole('region', { name: 'Snapshot history' }).waitFor();
    await expect.poll(() => viewTab(page, 'Metrics').getAttribute('aria-current')).toBeNull();

    await viewTab(page, 'Timeline').focus();
    await page.keyboard.press('Space');
    await page.getByRole('heading', { name: 'No timeline loaded' }).waitFor();
    await page.screenshot({ path: screenshotPath('workbench-timeline-empty-dark.png') });
    await page.close();
  });

  it('writes the snapshot line in each display unit', async () => {
    const page = await open();
    await expect.poll(() => page.getByText(/^Snapshot: /).count()).toBe(0);
    await importSnapshot(page, 'motor.bin');
    await expect
      .poll(() => statusLine(page).textContent())
      .toBe('Loaded motor.bin (228 bytes, PROF-BIN v5, 4 records)');
    for (const [unit, name] of [
      ['µs', 'us'],
      ['ms', 'ms'],
      ['cyc', 'cycles'],
    ] as const) {
      await page.getByRole('button', { name: unit, exact: true }).click();
      await expect
        .poll(() => page.getByText(/^Snapshot: /).textContent())
        .toBe(`Snapshot: motor.bin · Clock: 168,000,000 Hz · Display: ${unit}`);
      await expect
        .poll(() =>
          page.getByRole('button', { name: unit, exact: true }).getAttribute('aria-pressed'),
        )
        .toBe('true');
      await page.screenshot({ path: screenshotPath(`workbench-snapshot-line-${name}.png`) });
    }
    await page.close();
  });

  it('keeps runs in the history panel', async () => {
    const page = await open();
    await importSnapshot(page, 'first.bin');
    await viewTab(page, 'History').click();
    await page.getByRole('button', { name: 'Keep current run' }).click();
    await importSnapshot(page, 'second.bin');
    await viewTab(page, 'History').click();
    await page.getByRole('button', { name: 'Keep current run' }).click();
    await page.getByRole('heading', { name: 'Snapshot History (2/20)' }).waitFor();
    await page.getByRole('button', { name: 'Use as baseline' }).first().click();
    await expect
      .poll(() => statusLine(page).textContent())
      .toBe('History run 1 selected as baseline.');
    await viewTab(page, 'History').click();
    await page.screenshot({ path: screenshotPath('workbench-history-dark.png') });
    await page.close();
  });

  it('switches between both themes and keeps the choice across a reload', async () => {
    const page = await open();
    await importSnapshot(page, 'theme.bin');
    await expect
      .poll(() => page.evaluate(() => document.documentElement.dataset.theme))
      .toBe('dark');
    const darkBackground = await page.evaluate(
      () => getComputedStyle(document.documentElement).backgroundColor,
    );
    await page.screenshot({ path: screenshotPath('workbench-dark.png') });

    await page.getByRole('button', { name: 'Switch to Light theme' }).click();
    await expect
      .poll(() => page.evaluate(() => document.documentElement.dataset.theme))
      .toBe('light');
    await expect
      .poll(() => page.evaluate(() => getComputedStyle(document.documentElement).backgroundColor))
      .not.toBe(darkBackground);
    await page.screenshot({ path: screenshotPath('workbench-light.png') });

    await page.reload();
    await page.getByRole('button', { name: 'Switch to Dark theme' }).waitFor();
    await expect
      .poll(() => page.evaluate(() => localStorage.getItem('profiler_theme')))
      .toBe('light');
    await page.close();
  });

  it('shows the capture integrity banner for a damaged snapshot from the native core', async () => {
    // The desktop shell's bridge, answered by the test: ports list empty, and the decoder
    // returns a salvaged snapshot with a failed CRC and records missing.
    const damaged = { ...makeDump({ records: 3, crcValid: false }) };
    damaged.header = { ...damaged.header, recordCount: 5 };
    const page = await openPage(suite.browser, suite.url, {
      viewport,
      prepare: (blank) =>
        installDesktopBridge(blank, (command) => ({
          status: 200,
          value: command === 'parse_dump_bytes' ? damaged : [],
        })),
    });
    await expect
      .poll(() => page.locator('#root > .workbench').getAttribute('data-native-host'))
      .toBe('true');
    await importSnapshot(page, 'damaged.bin');
    const note = page.getByRole('note');
    await expect
      .poll(() => note.textContent())
      .toBe(
        'Capture integrity: Snapshot payload CRC failed or is unavailable. Only 3 of 5 declared records were recovered.',
      );
    await expect.poll(() => note.locator('strong').textContent()).toBe('Capture integrity:');
    await page.screenshot({ path: screenshotPath('workbench-integrity-banner-dark.png') });
    await page.getByRole('button', { name: 'Switch to Light theme' }).click();
    await page.screenshot({ path: screenshotPath('workbench-integrity-banner-light.png') });
    await page.close();
  });
});
