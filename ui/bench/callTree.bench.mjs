// The call-tree view in Chromium: building the tree and the first render up to the next painted
// frame, with the shared node budget, for a firmware-like graph (360 functions in twelve layers)
// at 1,000 and 65,535 records, the adversarial dense graph (256 functions all calling one another)
// at 65,535 records and the complete graph of eight functions. As the baseline of the same run,
// each is built and rendered without a budget where that finishes: a probe build bounded at
// 2,000,000 nodes decides, and a tree that does not fit the probe is reported, not run.
//
//   node ui/bench/callTree.bench.mjs     (from the repository root)

import { median, openHarnessBench } from './harnessBench.mjs';

const rounds = 5;
const probeNodes = 2_000_000;
const cases = [
  { label: 'realistic, 1,000 records', graph: 'realistic', count: 1000 },
  { label: 'realistic, 65,535 records', graph: 'realistic', count: 65_535 },
  { label: 'dense, 65,535 records', graph: 'dense', count: 65_535 },
  { label: 'complete graph of 8 (64 records)', graph: 'complete8' },
];

const { freshPage, close } = await openHarnessBench('views/calltree/testing/harness.html');

const build = (page, options) => page.evaluate((o) => window.callTreeHarness.timeBuild(o), options);
const render = (page, options) =>
  page.evaluate((o) => window.callTreeHarness.timeFirstRender(o), options);

try {
  const lines = [];
  for (const c of cases) {
    const options = { graph: c.graph, count: c.count };
    console.error(`call tree bench: ${c.label}`);
    let page = await freshPage();
    const builds = [];
    const renders = [];
    let size;
    for (let r = 0; r < rounds; r++) {
      size = await build(page, options);
      builds.push(size.ms);
      renders.push(await render(page, options));
    }
    await page.close();

    page = await freshPage();
    const probe = await build(page, { ...options, nodeBudget: probeNodes });
    let unbounded = `does not finish: more than ${probeNodes.toLocaleString('en-US')} nodes`;
    let ratio = '';
    if (probe.omittedPaths === 0) {
      // One round: a tree of hundreds of thousands of nodes takes most of a second or more.
      const whole = await build(page, { ...options, nodeBudget: Infinity });
      const wholeRender = await render(page, { ...options, nodeBudget: Infinity });
      unbounded = `${whole.nodeCount.toLocaleString('en-US')} nodes, build ${whole.ms.toFixed(1)} ms, first render ${wholeRender.toFixed(1)} ms`;
      ratio = `; bounded / unbounded first render ${(median(renders) / wholeRender).toPrecision(3)}`;
    }
    await page.close();
    lines.push(
      `${c.label}: ${size.nodeCount.toLocaleString('en-US')} nodes, ` +
        `${size.omittedPaths.toLocaleString('en-US')} call paths omitted; ` +
        `build ${median(builds).toFixed(1)} ms, first render ${median(renders).toFixed(1)} ms`,
      `  unbounded: ${unbounded}${ratio}`,
    );
  }
  const page = await freshPage();
  const reference = [];
  for (let r = 0; r < rounds; r++)
    reference.push(await page.evaluate(() => window.callTreeHarness.timeReference()));
  await page.close();
  console.log(
    `call tree in Chromium, node budget as shipped, median of ${rounds}, first render in ms to the next painted frame`,
  );
  for (const line of lines) console.log(line);
  console.log(
    `machine yardstick: 100,000 small objects made in ${median(reference).toFixed(1)} ms`,
  );
} finally {
  await close();
}
