// The metrics table in Chromium at 1,000, 10,000 and 65,535 records: first render, a filter
// keystroke and a sort, each up to the next painted frame; and, as the baseline of the same run,
// the 65,535-record first render with every row rendered (the scrolling region made tall enough
// to show them all).
//
//   node ui/bench/metricsTable.bench.mjs     (from the repository root)

import { median, openHarnessBench, printEveryRowBaseline } from './harnessBench.mjs';

const sizes = [1000, 10_000, 65_535];
const rounds = 5;

const { freshPage, close } = await openHarnessBench('views/metrics/testing/harness.html');

// Milliseconds from the next event of `type` to the frame painted after it.
async function timed(page, type, act) {
  await page.evaluate((t) => window.viewsHarness.armTiming(t), type);
  await act();
  return page.evaluate(() => window.viewsHarness.timing);
}

try {
  const results = [];
  for (const count of sizes) {
    console.error(`metrics table bench: ${count} records`);
    const page = await freshPage();
    const firstRender = [];
    for (let r = 0; r < rounds; r++)
      firstRender.push(await page.evaluate((n) => window.viewsHarness.timeFirstRender(n), count));

    // Keystrokes after the search text has been built in the background.
    await page.waitForTimeout(1000);
    const filter = page.getByRole('textbox', { name: 'Filter metrics' });
    await filter.focus();
    const keystroke = [];
    for (let r = 0; r < rounds; r++) {
      await filter.fill('');
      for (const key of 'fn_12')
        keystroke.push(await timed(page, 'keydown', () => page.keyboard.press(key)));
    }
    await filter.fill('');

    const sort = [];
    for (let r = 0; r < rounds; r++) {
      const label = r % 2 === 0 ? 'Sort by Max / WCET' : 'Sort by Calls';
      sort.push(
        await timed(page, 'click', () => page.getByRole('button', { name: label }).click()),
      );
    }
    const rows = await page.locator('tr.metrics-row').count();
    await page.close();
    results.push({
      count,
      firstRender: median(firstRender),
      keystroke: median(keystroke),
      sort: median(sort),
      rows,
    });
  }

  console.log(
    `metrics table in Chromium, median of ${rounds} (keystroke: ${rounds} x 5 keys), ms to the next painted frame`,
  );
  console.log('records  first render  filter keystroke  sort  rows rendered');
  for (const r of results)
    console.log(
      `${String(r.count).padStart(7)}  ${r.firstRender.toFixed(1).padStart(12)}  ${r.keystroke.toFixed(1).padStart(16)}  ${r.sort.toFixed(1).padStart(5)}  ${r.rows}`,
    );
  console.error('metrics table bench: baseline with every row rendered');
  const page = await freshPage();
  await page.addStyleTag({ content: '.metrics-scroll { max-height: none !important; }' });
  // One round: 65,535 rows of eleven cells take gigabytes in the renderer.
  const everyRow = await page.evaluate(() => window.viewsHarness.timeFirstRender(65_535));
  const rows = await page.locator('tr.metrics-row').count();
  await page.close();
  printEveryRowBaseline({ count: 65_535, rows, everyRow, windowed: results.at(-1).firstRender });
} finally {
  await close();
}
