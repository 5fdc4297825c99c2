// The call-tree view in Chromium: hover highlighting across the treemap and the table, expansion,
// and the inspected row scrolled into view in a tree far taller than its region. The harness page
// mounts the built component alone.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import type { CallTreeMount } from '../../views/calltree/testing/harnessTypes';
import { desktopViewport, errorsOf, openPage, servedInChromium } from './support/browserSuite';
import { serveHarnessPage } from './support/harnessPage';

describe('call tree in Chromium', () => {
  const suite = servedInChromium(() => serveHarnessPage('views/calltree/testing/harness.html'));

  async function treePage(options: CallTreeMount): Promise<Page> {
    const page = await openPage(suite.browser, suite.url, { viewport: desktopViewport });
    await page.evaluate((o) => window.callTreeHarness.mount(o), options);
    expect(errorsOf(page)).toEqual([]);
    return page;
  }

  const table = (page: Page) =>
    page.getByRole('region', { name: 'Call tree table, scroll horizontally' });
  const tile = (page: Page, name: string, caller: string) =>
    page.getByRole('button', { name: `${name}, caller ${caller}, `, exact: false });
  const callSites = (page: Page, kind: 'row' | 'tile') =>
    page.locator(`.calltree-${kind}--call-site`).count();

  it('highlights every edge of a hovered function with several callers', async () => {
    const page = await treePage({ graph: 'demo' });
    // sensor_task has two caller edges, one row each; nothing is selected yet.
    await tile(page, 'sensor_task', 'scheduler_tick+0x10').hover();
    await expect.poll(() => callSites(page, 'tile')).toBe(2);
    await expect.poll(() => callSites(page, 'row')).toBe(2);
    await tile(page, 'uart_irq_work', 'isr_entry+0x4').hover();
    await expect.poll(() => callSites(page, 'tile')).toBe(0);
    await expect.poll(() => callSites(page, 'row')).toBe(0);
    // crc32_block's edge from filter_update shows under both sensor_task nodes.
    await table(page).getByRole('button', { name: 'crc32_block' }).first().hover();
    await expect.poll(() => callSites(page, 'row')).toBe(3);
    await page.close();
  });

  it('collapses and expands a node and everything with its id', async () => {
    const page = await treePage({ graph: 'demo' });
    const rowCount = async () =>
      Number(await table(page).getByRole('table').getAttribute('aria-rowcount')) - 1;
    const all = await rowCount();
    await table(page).getByRole('button', { name: 'Collapse comms_task' }).click();
    // comms_task's six drivers, crc32_block and log_write (with log_flush below it) go.
    await expect.poll(() => rowCount()).toBe(all - 9);
    const expand = table(page).getByRole('button', { name: 'Expand comms_task' });
    await expect.poll(() => expand.getAttribute('aria-expanded')).toBe('false');
    await expand.click();
    await expect.poll(() => rowCount()).toBe(all);
    await page.getByRole('button', { name: '[-] Collapse All' }).click();
    await expect.poll(() => rowCount()).toBe(2);
    await page.getByRole('button', { name: '[+] Expand All' }).click();
    await expect.poll(() => rowCount()).toBe(all);
    await page.close();
  });

  it('scrolls the inspected record’s row into view, also beyond the rendered window', async () => {
    const page = await treePage({ graph: 'wide', count: 3000 });
    const region = table(page);
    await page.getByRole('button', { name: '[-] Collapse All' }).click();
    // The cheapest worker: the last tile, and the last row once inspecting expands the tree.
    const last = page.locator('.calltree-tile').last();
    const name = (await last.getAttribute('aria-label')) ?? '';
    expect(name).toMatch(/^worker_2999, caller main\+0x2edc, /);
    await last.click();
    const selected = region.locator('tr.calltree-row--selected').first();
    await selected.waitFor();
    // Smooth scrolling takes a few frames.
    await expect
      .poll(async () => {
        const [row, box] = await Promise.all([selected.boundingBox(), region.boundingBox()]);
        return !!row && !!box && row.y >= box.y && row.y + row.height <= box.y + box.height;
      })
      .toBe(true);
    await expect
      .poll(() => page.evaluate(() => window.callTreeHarness.inspections))
      .toEqual([name.replace(/, caller /, ' from ').replace(/, [\d.]+% of self cycles$/, '')]);
    await expect.poll(() => selected.getAttribute('aria-rowindex')).toBe('3002');
    await page.close();
  });

  it('finishes the complete graph of eight functions with the truncation note', async () => {
    const page = await treePage({ graph: 'complete8' });
    await expect
      .poll(() => page.getByRole('note').textContent())
      .toMatch(/^Tree truncated: 190,878 call paths omitted\./);
    await page.close();
  });
});
