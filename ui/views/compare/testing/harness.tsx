// A page that mounts the comparison view alone, for benchmarks in Chromium.
import { flushSync } from 'react-dom';
import { createRoot, type Root } from 'react-dom/client';

import '../../../kit/app.css';
import type { DumpParseResult } from '../../../model';
import { snapshotOf, syntheticRecords } from '../../../model/testing/snapshots';
import { compareSnapshots } from '../comparisonResult';
import { ComparisonView } from '../ComparisonView';
import { edgeKey } from '../diffRecordEdges';
import type { CompareHarness } from './harnessTypes';

function afterNextPaint(): Promise<void> {
  // A frame callback runs just before the paint; a message posted from it arrives after.
  return new Promise((resolve) =>
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve();
      channel.port2.postMessage(null);
    }),
  );
}

// A baseline and a later capture in which every third edge got a fifth slower.
function snapshotPair(count: number): [DumpParseResult, DumpParseResult] {
  const records = syntheticRecords(count);
  const slower = records.map((record, i) =>
    i % 3 === 0
      ? {
          ...record,
          avgCycles: record.avgCycles * 1.2,
          maxCycles: Math.round(record.maxCycles * 1.2),
          totalCycles: record.totalCycles * 1.2,
        }
      : record,
  );
  return [snapshotOf(records), snapshotOf(slower, { sessionId: 0x1234abce })];
}

let root: Root | null = null;

function elapsed(work: () => void): number {
  const start = performance.now();
  work();
  return performance.now() - start;
}

const harness: CompareHarness = {
  timeCompare(count) {
    const [baseline, current] = snapshotPair(count);
    return elapsed(() => compareSnapshots(baseline, current));
  },
  timeKeying(count) {
    const [baseline, current] = snapshotPair(count);
    return elapsed(() => {
      for (const side of [baseline, current]) {
        const index = new Map<string, unknown>();
        for (const record of side.records) index.set(edgeKey(record), record);
      }
    });
  },
  async timeFirstRender(count) {
    root?.unmount();
    root = createRoot(document.getElementById('root') as HTMLElement);
    const [baseline, current] = snapshotPair(count);
    await afterNextPaint();
    const start = performance.now();
    flushSync(() =>
      root?.render(
        <ComparisonView
          baselineDump={baseline}
          currentDump={current}
          onImportBaselineFile={() => {}}
        />,
      ),
    );
    await afterNextPaint();
    return performance.now() - start;
  },
};

window.compareHarness = harness;
