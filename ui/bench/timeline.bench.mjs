// The timeline in Chromium at 100,000 and 1,000,000 stream events (the demo's passes repeated):
// building the spans and lane columns; then a pan step and a hover, each as the work of one
// frame (finding what to draw, drawing it) and as the time from the input event to the next
// painted frame in the mounted view. The baseline of the same run looks at every span each
// frame, to find what to draw and what lies under the pointer.
//
//   node ui/bench/timeline.bench.mjs     (from the repository root)
import { cpus, loadavg } from 'node:os';

import { median, openHarnessBench } from './harnessBench.mjs';

const sizes = [100_000, 1_000_000];
// Zoom In seven times: 1.5^7, about 17 times the whole stream's detail.
const zoomClicks = 7;
const zoom = 1.5 ** zoomClicks;
const frames = 30;
const events = 12;
const widthPx = 1244;

const { freshPage, close } = await openHarnessBench('views/timeline/testing/timelineHarness.html', {
  width: 1280,
  height: 900,
});

// Milliseconds from the next event of `type` to the frame painted after it.
async function timed(page, type, act) {
  await page.evaluate((t) => window.timelineHarness.armTiming(t), type);
  await act();
  return page.evaluate(() => window.timelineHarness.timing);
}

// Median milliseconds from a Shift+wheel pan step and from a hover move to the next painted frame.
async function eventToPaint(page, eventCount, scanning) {
  await page.evaluate((o) => window.timelineHarness.mount(o), { eventCount, scanning });
  for (let i = 0; i < zoomClicks; i++) await page.getByRole('button', { name: 'Zoom In' }).click();
  const box = await page.locator('.timeline-chart__canvas').boundingBox();
  const y = box.y + 28 + 20;
  await page.mouse.move(box.x + 600, y);
  const pan = [];
  await page.keyboard.down('Shift');
  for (let i = 0; i < events; i++)
    pan.push(await timed(page, 'wheel', () => page.mouse.wheel(0, 40)));
  await page.keyboard.up('Shift');
  const hover = [];
  for (let i = 0; i < events; i++)
    hover.push(
      await timed(page, 'pointermove', () => page.mouse.move(box.x + 300 + 97 * (i % 9), y)),
    );
  return { pan: median(pan), hover: median(hover) };
}

try {
  const rows = [];
  for (const eventCount of sizes) {
    console.error(`timeline bench: ${eventCount} events`);
    const page = await freshPage();
    const builds = [];
    let spans = 0;
    for (let r = 0; r < 3; r++) {
      const build = await page.evaluate((n) => window.timelineHarness.timeBuild(n), eventCount);
      builds.push(build.buildMs);
      spans = build.spans;
    }
    const work = {};
    for (const scanning of [false, true])
      for (const kind of ['pan', 'hover']) {
        const times = await page.evaluate((o) => window.timelineHarness.timeFrames(o), {
          eventCount,
          scanning,
          kind,
          zoom,
          frames,
          widthPx,
        });
        // The first frame prepares the window; the steps after it are what a drag repeats.
        work[`${scanning ? 'scan' : 'index'}-${kind}`] = median(times.slice(1));
      }
    const indexed = await eventToPaint(page, eventCount, false);
    const scanned = await eventToPaint(page, eventCount, true);
    await page.close();
    rows.push({ eventCount, spans, build: median(builds), work, indexed, scanned });
  }

  const [load1] = loadavg();
  console.log(
    `timeline in Chromium at zoom ${zoom.toFixed(2)}, ${widthPx} px wide; machine load ${load1.toFixed(1)} on ${cpus().length} cores`,
  );
  console.log('frame work: median of the steps after the first of ' + frames + ', ms');
  console.log('event to painted frame: median of ' + events + ' events, ms');
  console.log(
    'events     spans    build   pan work (index / scan)   hover work (index / scan)   pan to paint (index / scan)   hover to paint (index / scan)',
  );
  const f = (v) => v.toFixed(2).padStart(8);
  for (const r of rows)
    console.log(
      `${String(r.eventCount).padStart(9)} ${String(r.spans).padStart(8)} ${r.build.toFixed(0).padStart(6)}   ${f(r.work['index-pan'])} / ${f(r.work['scan-pan'])}         ${f(r.work['index-hover'])} / ${f(r.work['scan-hover'])}          ${f(r.indexed.pan)} / ${f(r.scanned.pan)}            ${f(r.indexed.hover)} / ${f(r.scanned.hover)}`,
    );
  const last = rows.at(-1);
  const ratio = (scan, index) => (scan / index).toFixed(1);
  console.log(
    `ratio baseline / index at ${last.eventCount} events: pan work ${ratio(last.work['scan-pan'], last.work['index-pan'])}x, hover work ${ratio(last.work['scan-hover'], last.work['index-hover'])}x, pan to paint ${ratio(last.scanned.pan, last.indexed.pan)}x, hover to paint ${ratio(last.scanned.hover, last.indexed.hover)}x`,
  );
} finally {
  await close();
}
