// The timeline view in Chromium: zoom and pan by buttons, wheel and drag, hover, pin and copy,
// and the table's pages, on the demo stream mounted alone. Positions are worked out from the
// demo's spans, so a gesture lands on the bar it means.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import { makeDemoStream } from '../../demo/demoStream';
import { demoSymbols, demoTaskNames } from '../../demo/demoTables';
import type { TimelineMountOptions } from '../../views/timeline/testing/timelineHarnessTypes';
import { buildTimelineModel } from '../../views/timeline/timelineModel';
import { buildSpanColumns, buildTimelineSpans } from '../../views/timeline/timelineSpans';
import { errorsOf, openPage, screenshotPath, servedInChromium } from './support/browserSuite';
import { serveHarnessPage } from './support/harnessPage';

const demo = makeDemoStream();
const spans = buildTimelineSpans(demo.events, demoSymbols, demoTaskNames);
const { extent, lanes } = buildTimelineModel(
  buildSpanColumns(demo.events, demoSymbols, demoTaskNames),
);
const gutterPx = 210;
const laneHeightPx = Math.max(46, 324 / lanes.length);

describe('timeline view in Chromium', () => {
  const suite = servedInChromium(() =>
    serveHarnessPage('views/timeline/testing/timelineHarness.html'),
  );

  async function timelinePage(options: TimelineMountOptions = {}): Promise<Page> {
    const page = await openPage(suite.browser, suite.url, {
      viewport: { width: 1280, height: 900 },
    });
    await page.evaluate((o) => window.timelineHarness.mount(o), options);
    expect(errorsOf(page)).toEqual([]);
    return page;
  }

  async function plot(page: Page) {
    const box = await page.locator('.timeline-chart__canvas').boundingBox();
    if (!box) throw new Error('no canvas');
    const plotWidthPx = box.width - gutterPx - 16;
    return {
      box,
      plotWidthPx,
      // Page coordinates of a tick at zoom 1 and of a lane's middle.
      x: (ticks: number) =>
        box.x + gutterPx + ((ticks - extent.minTick) / extent.fullRange) * plotWidthPx,
      y: (laneId: string) =>
        box.y + 28 + (lanes.findIndex((l) => l.id === laneId) + 0.5) * laneHeightPx,
    };
  }

  const info = (page: Page) => page.getByText(/^Canvas view: /).textContent();
  const inspector = (page: Page) => page.locator('.timeline-inspector').textContent();
  // View start and end as the info line shows them, in whole ticks.
  async function viewTicks(page: Page): Promise<[number, number]> {
    const match = /^Canvas view: ([\d,]+) c to ([\d,]+) c/.exec((await info(page)) ?? '');
    return [Number(match?.[1]?.replace(/,/g, '')), Number(match?.[2]?.replace(/,/g, ''))];
  }
  const zoomText = async (page: Page) => /Zoom ([\d.]+)×/.exec((await info(page)) ?? '')?.[1];

  it('zooms by buttons within 1 and 128, with a pan slider while zoomed', async () => {
    const page = await timelinePage();
    const zoomIn = page.getByRole('button', { name: 'Zoom In' });
    await expect
      .poll(() => page.getByRole('slider', { name: 'Pan timeline window' }).count())
      .toBe(0);
    for (let i = 0; i < 7; i++) await zoomIn.click();
    await expect.poll(() => zoomText(page)).toBe('17.09');
    const slider = page.getByRole('slider', { name: 'Pan timeline window' });
    const [start, end] = await viewTicks(page);
    await expect
      .poll(() => slider.getAttribute('aria-valuetext'))
      .toBe(`${start.toLocaleString('en-US')} c to ${end.toLocaleString('en-US')} c`);
    for (let i = 0; i < 6; i++) await zoomIn.click();
    await expect.poll(() => zoomText(page)).toBe('128.00');
    await page.getByRole('button', { name: 'Zoom Out' }).click();
    await expect.poll(() => zoomText(page)).toBe('85.33');
    await page.getByRole('button', { name: 'Reset' }).click();
    await expect.poll(() => zoomText(page)).toBe('1.00');
    await expect.poll(() => slider.count()).toBe(0);
    await page.close();
  });

  it('keeps the view start under a wheel at the left edge and the end at the right edge', async () => {
    const page = await timelinePage();
    const { box, plotWidthPx } = await plot(page);
    const midY = box.y + 100;
    await page.getByRole('button', { name: 'Zoom In' }).click();
    await expect.poll(() => zoomText(page)).toBe('1.50');
    await page.getByRole('slider', { name: 'Pan timeline window' }).fill('0.5');
    await expect.poll(async () => (await viewTicks(page))[0]).toBeGreaterThan(extent.minTick);
    const [start, end] = await viewTicks(page);

    // The pointer lands on whole pixels: the start may move by the ticks of one pixel.
    await page.mouse.move(box.x + gutterPx, midY);
    await page.mouse.wheel(0, -100);
    await expect.poll(() => zoomText(page)).toBe('1.88');
    const ticksPerPx = extent.fullRange / 1.88 / plotWidthPx;
    expect(Math.abs((await viewTicks(page))[0] - start)).toBeLessThanOrEqual(ticksPerPx);

    // Past the plot's right end the cursor counts as at the end.
    const [, endBefore] = await viewTicks(page);
    await page.mouse.move(box.x + gutterPx + plotWidthPx + 8, midY);
    await page.mouse.wheel(0, -100);
    await expect.poll(() => zoomText(page)).toBe('2.34');
    expect((await viewTicks(page))[1]).toBe(endBefore);
    expect(end).toBeGreaterThan(start);

    // Over the lane labels the wheel only pans, and at zoom 1 nothing moves at all. The zoom
    // step after it shows that the wheel left the zoom as it was.
    await page.mouse.move(box.x + 50, midY);
    await page.mouse.wheel(0, -100);
    await page.getByRole('button', { name: 'Zoom Out' }).click();
    await expect.poll(() => zoomText(page)).toBe('1.56');
    await page.close();
  });

  it('pans with Shift and the wheel only once zoomed, and the slider follows', async () => {
    const page = await timelinePage();
    const { box } = await plot(page);
    await page.mouse.move(box.x + 600, box.y + 100);
    await page.keyboard.down('Shift');
    await page.mouse.wheel(0, 120);
    await expect.poll(() => info(page)).toMatch(/^Canvas view: 35 c to /);
    await page.keyboard.up('Shift');

    await page.getByRole('button', { name: 'Zoom In' }).click();
    await page.getByRole('button', { name: 'Zoom In' }).click();
    await page.getByRole('button', { name: 'Zoom In' }).click();
    await expect.poll(() => zoomText(page)).toBe('3.38');
    const slider = page.getByRole('slider', { name: 'Pan timeline window' });
    await expect.poll(() => slider.inputValue()).toBe('0');
    await page.mouse.move(box.x + 600, box.y + 100);
    await page.keyboard.down('Shift');
    await page.mouse.wheel(0, 120);
    await page.keyboard.up('Shift');
    // The view redraws on the next animation frame after the wheel.
    await expect.poll(async () => (await viewTicks(page))[0]).toBeGreaterThan(35);
    await expect.poll(async () => Number(await slider.inputValue())).toBeGreaterThan(0);
    // The page itself never scrolled: the view took the wheel.
    await expect.poll(() => page.evaluate(() => window.scrollY)).toBe(0);
    await page.close();
  });

  it('zooms to a dragged band, showing its length while dragging, and resets on double-click', async () => {
    const page = await timelinePage();
    const { box, plotWidthPx } = await plot(page);
    const y = box.y + 330;
    await page.mouse.move(box.x + gutterPx + 100, y);
    await page.mouse.down();
    await page.mouse.move(box.x + gutterPx + 100 + plotWidthPx / 4, y, { steps: 4 });
    await page.screenshot({ path: screenshotPath('timeline-drag-select-dark.png') });
    await page.mouse.up();
    await expect.poll(async () => Number(await zoomText(page))).toBeCloseTo(4, 1);
    const [start] = await viewTicks(page);
    expect(start).toBeCloseTo(extent.minTick + (100 / plotWidthPx) * extent.fullRange, -1);

    await page.mouse.dblclick(box.x + 600, y);
    await expect.poll(() => zoomText(page)).toBe('1.00');
    await page.close();
  });

  it('pins the hovered bar on a short drag, unpins on a second click, and clears on empty plot', async () => {
    const page = await timelinePage();
    const { x, y } = await plot(page);
    const sleep = spans.find((s) => s.laneId === 'sleep-lane');
    if (!sleep) throw new Error('no sleep span');
    const sleepX = x((sleep.startTicks + sleep.endTicks) / 2);
    const sleepY = y('sleep-lane');

    await expect
      .poll(() => inspector(page))
      .toBe('Drag to zoom a region · Hover or click a bar to inspect · Double-click to reset.');
    await page.mouse.move(sleepX, sleepY);
    await expect
      .poll(() => inspector(page))
      .toBe(
        `Tickless Sleep (WFI) (Low-Power / WFI) — Start: ${sleep.startTicks.toLocaleString('en-US')} c → End: ${sleep.endTicks.toLocaleString('en-US')} c | Duration: ${sleep.durationTicks} c | Depth: 0 Copy`,
      );
    await expect
      .poll(() =>
        page.locator('.timeline-chart__canvas').evaluate((c) => getComputedStyle(c).cursor),
      )
      .toBe('pointer');

    await page.mouse.down();
    await page.mouse.move(sleepX + 5, sleepY);
    await page.mouse.up();
    await expect.poll(() => inspector(page)).toMatch(/^PINNED/);
    // The pin outlives the hover.
    await page.mouse.move(sleepX, y('sync-lane') + laneHeightPx * 3);
    await expect.poll(() => inspector(page)).toMatch(/^PINNED/);

    await page.mouse.click(sleepX, sleepY);
    await expect.poll(() => inspector(page)).not.toMatch(/^PINNED/);
    await page.mouse.click(sleepX, sleepY);
    await expect.poll(() => inspector(page)).toMatch(/^PINNED/);
    await page.mouse.click(x(extent.minTick + 1), sleepY);
    await expect
      .poll(() => inspector(page))
      .toBe('Drag to zoom a region · Hover or click a bar to inspect · Double-click to reset.');
    await page.close();
  });

  it('copies a breach marker without its prefix and confirms for two seconds', async () => {
    const page = await timelinePage();
    const { x, y } = await plot(page);
    const marker = spans.find((s) => s.isSlaBreach);
    if (!marker) throw new Error('no marker');
    await page.mouse.click(x(marker.endTicks - 20), y(marker.laneId));
    await expect
      .poll(() => inspector(page))
      .toBe(
        `PINNED${marker.label} (${marker.laneName}) — Event time: ${marker.endTicks.toLocaleString('en-US')} c Copy`,
      );
    const copy = page.getByRole('button', { name: 'Copy "FOC_ControlLoop" to clipboard' });
    await copy.click();
    await expect
      .poll(() => page.evaluate(() => window.timelineHarness.copied))
      .toEqual(['FOC_ControlLoop']);
    await expect.poll(() => copy.textContent()).toBe('Copied');
    await page.waitForTimeout(2_100);
    await expect.poll(() => copy.textContent()).toBe('Copy');
    await page.close();
  });

  it.each(['dark', 'light'] as const)(
    'pages the span table and shows the demo in the %s theme',
    async (theme) => {
      const page = await timelinePage({ theme, displayUnit: 'us' });
      await page.getByText('Timeline data table').click();
      const pages = page.getByRole('navigation', { name: 'Timeline table pages' });
      await expect
        .poll(() => pages.textContent())
        .toContain(`Page 1 of 2 · Spans 1–50 of ${spans.length}`);
      await pages.getByRole('button', { name: 'Next page' }).click();
      await expect
        .poll(() => pages.textContent())
        .toContain(`Page 2 of 2 · Spans 51–${spans.length} of ${spans.length}`);
      await expect
        .poll(() => pages.getByRole('button', { name: 'Next page' }).isDisabled())
        .toBe(true);
      await page.getByText('Timeline data table').click();

      const { x, y } = await plot(page);
      const call = spans.find((s) => s.label === 'FOC_ControlLoop');
      if (!call) throw new Error('no call');
      // Pinned, then zoomed so that the bars are wide enough for their names.
      await page.mouse.click(x(call.startTicks + 30), y(call.laneId));
      await expect
        .poll(() => inspector(page))
        .toMatch(/^PINNEDClarkePark_Transform \(Task_MotorControl/);
      for (let i = 0; i < 4; i++) await page.getByRole('button', { name: 'Zoom In' }).click();
      await expect.poll(() => zoomText(page)).toBe('5.06');
      await page.screenshot({ path: screenshotPath(`timeline-demo-${theme}.png`) });
      await page.close();
    },
  );
});
