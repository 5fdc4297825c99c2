// The command palette in Chromium over the list of the largest snapshot (65,535 records, so
// 65,565 entries, built once as while the palette stays open): ranking alone for each prefix of a
// typed function name and of a few other queries, and the time from each typed key to the next
// painted frame. The baseline of the same run ranks by scoring and sorting every match before
// cutting to 50.
//
//   node ui/bench/palette.bench.mjs     (from the repository root)
import { cpus, loadavg } from 'node:os';

import { median, openHarnessBench } from './harnessBench.mjs';

const recordCount = 65_535;
const rounds = 5;
const typed = 'module_42_fn_1000';
const prefixes = Array.from({ length: typed.length }, (_, i) => typed.slice(0, i + 1));
const others = ['', 'mfn', 'fn 9', 'export csv', 'zqxj'];
const targetMs = 30;

const { freshPage, close } = await openHarnessBench('palette/testing/harness.html');

try {
  const page = await freshPage();
  const builds = [];
  const firstRenders = [];
  let entries = 0;
  for (let r = 0; r < 3; r++) {
    const mounted = await page.evaluate((n) => window.paletteHarness.mount(n), recordCount);
    builds.push(mounted.buildMs);
    firstRenders.push(mounted.renderMs);
    entries = mounted.entries;
  }
  const rank = async (query, baseline) => {
    const times = [];
    for (let r = 0; r < rounds; r++)
      times.push(
        await page.evaluate(([q, b]) => window.paletteHarness.timeRanking(q, b), [query, baseline]),
      );
    return median(times);
  };
  const rows = [];
  for (const query of [...prefixes, ...others])
    rows.push({ query, shipped: await rank(query, false), baseline: await rank(query, true) });

  // Real key presses into the mounted palette's field, one timed frame each.
  const toPaint = [];
  for (let r = 0; r < 3; r++) {
    await page.getByRole('combobox').fill('');
    for (const key of typed) {
      await page.evaluate(() => window.paletteHarness.armTiming());
      await page.keyboard.type(key);
      toPaint.push(await page.evaluate(() => window.paletteHarness.timing));
    }
  }
  const reference = [];
  for (let r = 0; r < rounds; r++)
    reference.push(await page.evaluate(() => window.paletteHarness.timeReference()));
  await page.close();

  const [load1] = loadavg();
  const worst = (key) => Math.max(...rows.map((row) => row[key]));
  const typedRows = rows.slice(0, prefixes.length);
  console.log(
    `command palette in Chromium, ${entries.toLocaleString('en-US')} entries (${recordCount.toLocaleString('en-US')} records); machine load ${load1.toFixed(1)} on ${cpus().length} cores`,
  );
  console.log(
    `opening, median of 3: building the entries ${median(builds).toFixed(1)} ms, first render ${median(firstRenders).toFixed(1)} ms`,
  );
  console.log(`ranking per query, median of ${rounds}, ms (shipped / baseline sort-all):`);
  for (const row of rows)
    console.log(
      `  ${JSON.stringify(row.query).padEnd(20)} ${row.shipped.toFixed(2).padStart(7)} / ${row.baseline.toFixed(2).padStart(7)}`,
    );
  const typedShipped = typedRows.map((row) => row.shipped);
  const typedBaseline = typedRows.map((row) => row.baseline);
  console.log(
    `ranking per keystroke typing ${JSON.stringify(typed)}: median ${median(typedShipped).toFixed(2)} ms, worst ${Math.max(...typedShipped).toFixed(2)} ms; baseline median ${median(typedBaseline).toFixed(2)} ms, worst ${Math.max(...typedBaseline).toFixed(2)} ms; baseline / shipped at the worst key ${(Math.max(...typedBaseline) / Math.max(...typedShipped)).toFixed(2)}x`,
  );
  console.log(
    `worst ranking of any query: ${worst('shipped').toFixed(2)} ms (target ${targetMs} ms: ${worst('shipped') < targetMs ? 'met' : 'NOT met'})`,
  );
  console.log(
    `typed key to painted frame: median ${median(toPaint).toFixed(1)} ms, worst ${Math.max(...toPaint).toFixed(1)} ms over ${toPaint.length} keys`,
  );
  console.log(
    `machine yardstick: 100,000 small objects made in ${median(reference).toFixed(1)} ms`,
  );
} finally {
  await close();
}
