// The jitter view in Chromium at 1,000 and 65,535 records: first render, and a scroll step of
// 100 rows (beyond the rows drawn ahead) and a jump to the middle, each up to the painted frame
// that shows the new rows. As the baseline of the same run, the 65,535-record first render with
// every row rendered (the scrolling region made tall enough to show them all).
//
//   node ui/bench/jitterView.bench.mjs     (from the repository root)

import { median, openHarnessBench, printEveryRowBaseline } from './harnessBench.mjs';

const sizes = [1000, 65_535];
const rounds = 5;
const stepRows = 100;

const { freshPage, close } = await openHarnessBench('views/jitter/testing/harness.html');

try {
  const results = [];
  for (const count of sizes) {
    console.error(`jitter view bench: ${count} records`);
    const page = await freshPage();
    const firstRender = [];
    for (let r = 0; r < rounds; r++)
      firstRender.push(await page.evaluate((n) => window.jitterHarness.timeFirstRender(n), count));
    const step = [];
    for (let r = 0; r < rounds * 2; r++)
      step.push(await page.evaluate((n) => window.jitterHarness.timeScroll(n), stepRows));
    const jump = [];
    for (let r = 0; r < rounds; r++) {
      await page.evaluate((n) => window.jitterHarness.timeFirstRender(n), count);
      jump.push(await page.evaluate((n) => window.jitterHarness.timeScroll(n >> 1), count));
    }
    const rows = await page.evaluate(() => window.jitterHarness.renderedRows());
    await page.close();
    results.push({
      count,
      firstRender: median(firstRender),
      step: median(step),
      jump: median(jump),
      rows,
    });
  }

  console.log(
    `jitter view in Chromium, median of ${rounds} (step: ${rounds * 2} steps of ${stepRows} rows), ms to the painted frame showing the new rows`,
  );
  console.log('records  first render  scroll step  jump to middle  rows rendered');
  for (const r of results)
    console.log(
      `${String(r.count).padStart(7)}  ${r.firstRender.toFixed(1).padStart(12)}  ${r.step.toFixed(1).padStart(11)}  ${r.jump.toFixed(1).padStart(14)}  ${r.rows}`,
    );

  console.error('jitter view bench: baseline with every row rendered');
  const page = await freshPage();
  await page.addStyleTag({ content: '.jitter-rows { max-height: none !important; }' });
  // One round: 65,535 rows with their box plots take gigabytes in the renderer.
  const baseline = await page.evaluate(() => window.jitterHarness.timeFirstRender(65_535));
  const fullRows = await page.evaluate(() => window.jitterHarness.renderedRows());
  await page.close();
  printEveryRowBaseline({
    count: 65_535,
    rows: fullRows,
    everyRow: baseline,
    windowed: results.at(-1).firstRender,
  });
} finally {
  await close();
}
