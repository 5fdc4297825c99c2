// The demo stream's timeline in the real desktop window: the view is mounted in the Timeline
// tab, its canvas is drawn, and hovering a bar fills the inspector line.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { By, until } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { makeDemoStream } from '../../demo/demoStream';
import { demoSymbols, demoTaskNames } from '../../demo/demoTables';
import { buildTimelineModel } from '../../views/timeline/timelineModel';
import { buildSpanColumns, buildTimelineSpans } from '../../views/timeline/timelineSpans';
import { startApp, type AppSession } from './support/app';
import { clickButton } from './support/windowActions';

const screenshotDir =
  process.env.KORVANE_SCREENSHOTS ?? fileURLToPath(new URL('../screenshots', import.meta.url));

const { events } = makeDemoStream();
const spans = buildTimelineSpans(events, demoSymbols, demoTaskNames);
const { extent, lanes } = buildTimelineModel(buildSpanColumns(events, demoSymbols, demoTaskNames));

let app: AppSession;
beforeAll(async () => {
  mkdirSync(screenshotDir, { recursive: true });
  app = await startApp();
});
afterAll(async () => app?.close());

describe('the timeline in the desktop window', () => {
  it('draws the demo stream and inspects the bar under the pointer', async () => {
    const { driver } = app;
    await clickButton(driver, 'Load Demo Data');
    await driver.findElement(By.xpath('//nav//button[normalize-space()="Timeline"]')).click();
    const title = 'Real-Time RTOS Swimlane & Kernel Event Timeline (PROF-STREAM)';
    await driver.wait(until.elementLocated(By.xpath(`//h2[text()="${title}"]`)), 10_000);
    const labels = await driver.findElements(By.css('.timeline-lane'));
    expect(labels).toHaveLength(lanes.length);
    await expect
      .poll(() => labels[0]?.getAttribute('title'))
      .toBe('Select or copy: Task_MotorControl (Prio 3)');

    // The canvas's backing store follows the device pixel ratio, and the first lane holds
    // painted bars: some pixel of its middle row differs from the lane's own fill.
    // The canvas takes its size from the layout a frame after it mounts: wait for its bars.
    const canvas = await driver.findElement(By.css('.timeline-chart__canvas'));
    const look = () =>
      driver.executeScript<{ scaled: boolean; coloured: number }>(
        `const canvas = arguments[0];
         const ratio = window.devicePixelRatio || 1;
         const scaled = canvas.width === Math.round(canvas.clientWidth * ratio);
         const row = canvas.getContext('2d').getImageData(0, Math.round((28 + 27) * ratio), canvas.width, 1).data;
         let coloured = 0;
         for (let i = 0; i < row.length; i += 4) if (row[i] > 120 && row[i + 2] > 200) coloured++;
         return { scaled, coloured };`,
        canvas,
      );
    await driver
      .wait(async () => {
        const seen = await look();
        return seen.scaled && seen.coloured > 20;
      }, 5_000)
      .catch(() => undefined);
    const drawn = await look();
    expect(drawn.scaled).toBe(true);
    expect(drawn.coloured).toBeGreaterThan(20);

    const inspector = await driver.findElement(By.css('.timeline-inspector'));
    await expect
      .poll(() => inspector.getText())
      .toBe('Drag to zoom a region · Hover or click a bar to inspect · Double-click to reset.');
    // The middle of the sleep lane's first bar, at zoom 1.
    const sleep = spans.find((span) => span.laneId === 'sleep-lane');
    const rect = await canvas.getRect();
    const plotWidth = rect.width - 210 - 16;
    const ticks = ((sleep?.startTicks ?? 0) + (sleep?.endTicks ?? 0)) / 2;
    const x = Math.round(
      210 + ((ticks - extent.minTick) / extent.fullRange) * plotWidth - rect.width / 2,
    );
    const laneHeight = Math.max(46, 324 / lanes.length);
    const y = Math.round(28 + (lanes.length - 0.5) * laneHeight - rect.height / 2);
    await driver.actions().move({ origin: canvas, x, y }).perform();
    await driver.wait(until.elementTextContains(inspector, 'Tickless Sleep (WFI)'), 5_000);
    writeFileSync(
      join(screenshotDir, 'app-timeline-demo.png'),
      await driver.takeScreenshot(),
      'base64',
    );
  });
});
