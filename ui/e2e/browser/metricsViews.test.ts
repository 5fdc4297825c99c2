// The metrics table in Chromium: the column chooser, keyboard focus, selection from a clickable
// row and scrolling through a large snapshot. The harness page mounts the built component alone.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import type { TableOptions } from '../../views/metrics/testing/harnessTypes';
import {
  desktopViewport,
  errorsOf,
  openPage,
  screenshotPath,
  servedInChromium,
} from './support/browserSuite';
import { serveHarnessPage } from './support/harnessPage';

describe('metrics table in Chromium', () => {
  const suite = servedInChromium(() => serveHarnessPage('views/metrics/testing/harness.html'));

  async function tablePage(options: TableOptions): Promise<Page> {
    const page = await openPage(suite.browser, suite.url, { viewport: desktopViewport });
    await page.evaluate((o) => window.viewsHarness.mountTable(o), options);
    expect(errorsOf(page)).toEqual([]);
    return page;
  }

  const headerCount = (page: Page) => page.locator('thead th').count();

  it('hides all seven optional columns and brings them back with Reset', async () => {
    const page = await tablePage({ count: 30 });
    const chooser = page.getByRole('button', { name: 'Customize columns' });
    await expect.poll(() => chooser.textContent()).toBe('Columns (7/7)');
    await expect.poll(() => headerCount(page)).toBe(11);

    await chooser.click();
    const group = page.getByRole('group', { name: 'Visible columns' });
    await expect.poll(() => group.getByText('Core columns always shown.').count()).toBe(1);
    await expect.poll(() => group.getByRole('button', { name: 'Reset columns' }).count()).toBe(0);
    for (const label of [
      'Caller Edge',
      'Avg',
      'Min',
      'p99 est.',
      'Jitter (+Δ / est. σ)',
      'Latency',
      'SLA Status',
    ])
      await group.getByRole('checkbox', { name: label }).uncheck();

    await expect.poll(() => chooser.textContent()).toBe('Columns (0/7)');
    await expect
      .poll(() => page.locator('thead th').allTextContents())
      .toEqual(['Function', 'Calls', 'Total', 'Max / WCET']);
    await expect
      .poll(() => page.locator('tbody tr.metrics-row').first().locator('td').count())
      .toBe(4);
    await page.screenshot({ path: screenshotPath('metrics-no-optional-columns.png') });

    // Re-checking appends to the list, but the table keeps its own column order.
    await group.getByRole('checkbox', { name: 'SLA Status' }).check();
    await group.getByRole('checkbox', { name: 'Caller Edge' }).check();
    await expect
      .poll(() => page.locator('thead th').allTextContents())
      .toEqual(['Function', 'Caller Edge', 'Calls', 'Total', 'Max / WCET', 'SLA Status']);

    await group.getByRole('button', { name: 'Reset columns' }).click();
    await expect.poll(() => chooser.textContent()).toBe('Columns (7/7)');
    await expect.poll(() => headerCount(page)).toBe(11);
    await expect.poll(() => group.getByRole('button', { name: 'Reset columns' }).count()).toBe(0);
    await page.close();
  });

  it('closes the chooser on Escape with focus back on its button, and on a press outside', async () => {
    const page = await tablePage({ count: 30 });
    const chooser = page.getByRole('button', { name: 'Customize columns' });
    await chooser.click();
    await expect.poll(() => chooser.getAttribute('aria-expanded')).toBe('true');
    await page.getByRole('checkbox', { name: 'Avg' }).focus();
    await page.keyboard.press('Escape');
    await expect.poll(() => page.getByRole('group', { name: 'Visible columns' }).count()).toBe(0);
    await expect.poll(() => chooser.getAttribute('aria-expanded')).toBe('false');
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.getAttribute('aria-label')))
      .toBe('Customize columns');

    await chooser.click();
    await page.getByRole('heading', { name: 'Runtime Metrics & Estimated Timing Spread' }).click();
    await expect.poll(() => page.getByRole('group', { name: 'Visible columns' }).count()).toBe(0);
    await page.close();
  });

  it('selects once from a name inside a clickable row and highlights every caller edge', async () => {
    // Three caller edges of one function, and another function.
    const base = {
      callCount: 5,
      totalCycles: 500,
      minCycles: 10,
      maxCycles: 90,
      avgCycles: 50,
      jitterCycles: 80,
      stddevCycles: 9,
      p50Cycles: 40,
      p99Cycles: 88,
      buckets: [0, 3, 2, 0, 0, 0, 0, 0],
      sourceLocation: 'src/a.c:1',
    };
    const page = await tablePage({
      records: [
        {
          ...base,
          fnAddress: 0x08001000,
          callerSite: 1,
          functionName: 'uart_isr',
          callerName: 'vector',
        },
        {
          ...base,
          fnAddress: 0x08002000,
          callerSite: 1,
          functionName: 'main',
          callerName: '<root>',
        },
        {
          ...base,
          fnAddress: 0x08001000,
          callerSite: 2,
          functionName: 'uart_isr',
          callerName: 'dma_done',
        },
        {
          ...base,
          fnAddress: 0x08001000,
          callerSite: 3,
          functionName: 'uart_isr',
          callerName: 'poll',
        },
      ],
    });
    await page.getByRole('button', { name: 'Inspect uart_isr, caller dma_done' }).click();
    await expect
      .poll(() => page.evaluate(() => window.viewsHarness.selections))
      .toEqual(['uart_isr']);
    await expect.poll(() => page.locator('tr.metrics-row--selected').count()).toBe(3);

    await page.locator('tr.metrics-row', { hasText: '<root>' }).locator('td.metrics-max').click();
    await expect
      .poll(() => page.evaluate(() => window.viewsHarness.selections))
      .toEqual(['uart_isr', 'main']);
    await expect.poll(() => page.locator('tr.metrics-row--selected').count()).toBe(1);
    await page.close();
  });

  it('renders only the rows in view and keeps the row indices of the whole table', async () => {
    const page = await tablePage({ count: 10_000 });
    const table = page.getByRole('table');
    await expect.poll(() => table.getAttribute('aria-rowcount')).toBe('10001');
    await expect.poll(() => page.locator('tr.metrics-row').count()).toBeLessThan(80);
    await page.screenshot({ path: screenshotPath('metrics-table.png') });

    await page
      .getByRole('region', { name: 'Metrics table, scroll horizontally' })
      .evaluate((region) => {
        region.scrollTop = region.scrollHeight;
      });
    await page.locator('tr[aria-rowindex="10001"]').waitFor();
    await expect.poll(() => page.locator('tr.metrics-row').count()).toBeLessThan(80);

    // A filter keystroke narrows the rows; the indices follow the filtered list.
    await page.getByRole('textbox', { name: 'Filter metrics' }).fill('0x8000040');
    await page.locator('tr[aria-rowindex="2"]').waitFor();
    await expect.poll(() => table.getAttribute('aria-rowcount')).toBe('5');
    await expect.poll(() => page.locator('tr.metrics-row').count()).toBe(4);
    await page.close();
  });
});
