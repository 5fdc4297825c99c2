// The comparison of two 65,535-record snapshots in Chromium: the comparison itself (compatibility,
// name alignment, edge diff and sort) against keying both sides by edge in the same page, and
// the first render of the comparison view up to its painted frame against the same render with
// every row drawn (at 10,000 records a side: every row at 65,535 takes minutes). Smaller sizes
// show how it scales.
//
//   node ui/bench/comparison.bench.mjs     (from the repository root)

import { median, openHarnessBench, printEveryRowBaseline } from './harnessBench.mjs';

const sizes = [1000, 10_000, 65_535];
const rounds = 5;

const { freshPage, close } = await openHarnessBench('views/compare/testing/harness.html');

try {
  const results = [];
  for (const count of sizes) {
    console.error(`comparison bench: ${count} records a side`);
    const page = await freshPage();
    const compare = [];
    const keying = [];
    const firstRender = [];
    for (let r = 0; r < rounds; r++) {
      compare.push(await page.evaluate((n) => window.compareHarness.timeCompare(n), count));
      keying.push(await page.evaluate((n) => window.compareHarness.timeKeying(n), count));
      firstRender.push(await page.evaluate((n) => window.compareHarness.timeFirstRender(n), count));
    }
    const rows = await page.locator('tr.diff-row').count();
    await page.close();
    results.push({
      count,
      compare: median(compare),
      keying: median(keying),
      firstRender: median(firstRender),
      rows,
    });
  }

  console.log(`comparison view in Chromium, median of ${rounds}, ms`);
  console.log('records a side  compare  keying only  first render  rows rendered');
  for (const r of results)
    console.log(
      `${String(r.count).padStart(14)}  ${r.compare.toFixed(1).padStart(7)}  ${r.keying.toFixed(1).padStart(11)}  ${r.firstRender.toFixed(1).padStart(12)}  ${r.rows}`,
    );

  console.error('comparison bench: baseline with every row rendered');
  const page = await freshPage();
  await page.addStyleTag({ content: '.diff-scroll { max-height: none !important; }' });
  // One round: ten thousand rows of fifteen cells take seconds in the renderer.
  const everyRow = await page.evaluate(() => window.compareHarness.timeFirstRender(10_000));
  const everyRowCount = await page.locator('tr.diff-row').count();
  await page.close();

  const largest = results.at(-1);

  console.log(
    `ratio compare / keying only at 65,535: ${(largest.compare / largest.keying).toPrecision(3)}`,
  );
  printEveryRowBaseline({
    count: 10_000,
    rows: everyRowCount,
    everyRow,
    windowed: results.find((r) => r.count === 10_000).firstRender,
  });
} finally {
  await close();
}
