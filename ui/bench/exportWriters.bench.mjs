// Every export writer on the largest snapshot (65,535 records) and, for the trace export, the
// demo stream repeated to 100,000 events, against the same run's baseline: JSON.stringify of the
// very records (the least a writer that walks every record can cost).
//
//   node ui/bench/exportWriters.bench.mjs     (from the repository root)
import { loadavg } from 'node:os';
import { setFlagsFromString } from 'node:v8';
import { runInNewContext } from 'node:vm';

import { median, startModuleServer } from './harnessBench.mjs';

const rounds = 7;

// Each round starts with a collected heap, so that one writer's tens of megabytes of garbage are
// not charged to the next writer: an export runs on its own.
setFlagsFromString('--expose-gc');
const collectGarbage = runInNewContext('gc');

function timed(run) {
  collectGarbage();
  const start = process.hrtime.bigint();
  run();
  return Number(process.hrtime.bigint() - start) / 1e6;
}

const vite = await startModuleServer();
try {
  const load = (path) => vite.ssrLoadModule(path);
  const { syntheticRecords, snapshotOf } = await load('/model/testing/snapshots.ts');
  const { buildMetricsCsv } = await load('/export/metricsCsv.ts');
  const { buildMarkdownReport } = await load('/export/markdownReport.ts');
  const { buildHtmlReport } = await load('/export/htmlReport.ts');
  const { buildTelemetryJson } = await load('/export/telemetryJson.ts');
  const { buildSpeedscopeJson } = await load('/export/speedscopeJson.ts');
  const { buildTraceEventJson } = await load('/export/traceEventJson.ts');
  const { buildTimelineSpans } = await load('/views/timeline/timelineSpans.ts');
  const { makeDemoStream } = await load('/demo/demoStream.ts');
  const { computeSlaRows } = await load('/views/budgets/budgets.ts');
  const { demoSymbols, demoTaskNames } = await load('/demo/demoTables.ts');

  const dump = snapshotOf(syntheticRecords(65_535), { version: 5 });
  const context = { dump, generatedAt: new Date(), sourceLabel: 'bench', topCount: 65_535 };
  // What the Export dialog writes: each report's own top table and the SLA rows of every
  // budgeted function, computed as part of the export.
  const dialogContext = () => ({
    dump,
    generatedAt: new Date(),
    sourceLabel: 'bench',
    budgetRows: computeSlaRows(dump.records, new Map()),
  });
  // The demo stream's passes repeated with shifted times, to 100,000 events.
  const demo = makeDemoStream();
  const span = demo.events.at(-1).timestamp + 1;
  const events = [];
  for (let copy = 0; events.length < 100_000; copy++) {
    for (const event of demo.events)
      events.push({ ...event, timestamp: event.timestamp + copy * span });
  }
  const spans = buildTimelineSpans(events.slice(0, 100_000), demoSymbols, demoTaskNames);

  const writers = [
    ['metrics CSV', () => buildMetricsCsv(dump.records, dump.header.frequency)],
    ['Markdown report (all records in the top table)', () => buildMarkdownReport(context)],
    ['HTML report (all records in the top table)', () => buildHtmlReport(context)],
    ['Markdown report as exported (top 20, SLA rows)', () => buildMarkdownReport(dialogContext())],
    ['HTML report as exported (top 50, SLA rows)', () => buildHtmlReport(dialogContext())],
    ['telemetry JSON', () => buildTelemetryJson(dump)],
    ['speedscope JSON', () => buildSpeedscopeJson(dump.records, 'profiler_bench')],
    [`trace-event JSON (${spans.length} spans)`, () => buildTraceEventJson(spans, 16_000_000)],
  ];
  const baseline = median(Array.from({ length: rounds }, () => timed(() => JSON.stringify(dump))));
  console.log(
    `baseline JSON.stringify of 65,535 records: ${baseline.toFixed(1)} ms (load average ${loadavg()[0].toFixed(1)})`,
  );
  for (const [name, write] of writers) {
    write();
    const ms = median(Array.from({ length: rounds }, () => timed(write)));
    console.log(
      `${name}: ${ms.toFixed(1)} ms (${(ms / baseline).toFixed(2)}x baseline; target 500 ms: ${ms < 500 ? 'met' : 'NOT met'})`,
    );
  }
} finally {
  await vite.close();
}
