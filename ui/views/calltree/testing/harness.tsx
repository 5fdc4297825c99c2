// A page that mounts the call-tree view alone, for browser tests and benchmarks in Chromium.
import { flushSync } from 'react-dom';
import { createRoot, type Root } from 'react-dom/client';

import '../../../kit/app.css';
import type { DumpRecord } from '../../../model';
import { buildBoundedCallTree } from '../callTree';
import { completeCallGraph, edgeBuilder, realisticCallGraph } from './callGraphs';
import type { CallGraphKind, CallTreeHarness } from './harnessTypes';
import { SelectionTrackingView } from './SelectionTrackingView';

// A small firmware: a main loop, tasks called at several sites, an interrupt entry without a
// record of its own and a cycle between two helpers.
function demoGraph(): DumpRecord[] {
  const e = edgeBuilder();
  return [
    e('main', '<root>', 12_000),
    e('scheduler_tick', 'main+0x24', 48_000),
    e('sensor_task', 'scheduler_tick+0x10', 210_000),
    e('sensor_task', 'main+0x40', 64_000),
    e('filter_update', 'sensor_task+0x1c', 150_000),
    e('comms_task', 'scheduler_tick+0x30', 96_000),
    e('crc32_block', 'comms_task+0x8', 41_000),
    e('crc32_block', 'filter_update+0x12', 9_000),
    e('uart_irq_work', 'isr_entry+0x4', 38_000),
    e('log_flush', 'log_write', 5_000),
    e('log_write', 'log_flush', 7_000),
    e('log_write', 'comms_task+0x60', 11_000),
    ...Array.from({ length: 6 }, (_, i) =>
      e(`driver_${i}`, `comms_task+0x${(0x80 + i * 4).toString(16)}`, 400 + i * 37),
    ),
  ];
}

function graphRecords(graph: CallGraphKind, count = 65_535): DumpRecord[] {
  switch (graph) {
    case 'demo':
      return demoGraph();
    case 'realistic':
      return realisticCallGraph(count);
    case 'dense':
      // Every one of 256 functions calls every one: the adversarial case.
      return completeCallGraph(256, count);
    case 'complete8':
      return completeCallGraph(8);
    case 'wide': {
      // main calling `count` workers, each a little cheaper than the one before.
      const e = edgeBuilder();
      return [
        e('main', '<root>', 1),
        ...Array.from({ length: count }, (_, i) =>
          e(`worker_${i}`, `main+0x${(i * 4).toString(16)}`, 100_000 - i),
        ),
      ];
    }
  }
}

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

let root: Root | null = null;

function render(nodeBudget: number | undefined) {
  root = createRoot(document.getElementById('root') as HTMLElement);
  flushSync(() =>
    root?.render(
      <SelectionTrackingView
        records={harness.records}
        nodeBudget={nodeBudget}
        onInspected={(r) => harness.inspections.push(`${r.functionName} from ${r.callerName}`)}
      />,
    ),
  );
}

const harness: CallTreeHarness = {
  inspections: [],
  records: [],
  mount({ graph, count, nodeBudget }) {
    harness.unmount();
    harness.records = graphRecords(graph, count);
    render(nodeBudget);
  },
  unmount() {
    root?.unmount();
    root = null;
    harness.inspections = [];
  },
  async timeFirstRender({ graph, count, nodeBudget }) {
    harness.unmount();
    // The records are the snapshot's, there before the view: only the view's work is timed.
    harness.records = graphRecords(graph, count);
    await afterNextPaint();
    const start = performance.now();
    render(nodeBudget);
    await afterNextPaint();
    return performance.now() - start;
  },
  timeReference() {
    const start = performance.now();
    const made = Array.from({ length: 100_000 }, (_, i) => ({ i, name: `n${i}`, children: [] }));
    return made.length > 0 ? performance.now() - start : 0;
  },
  timeBuild({ graph, count, nodeBudget }) {
    const records = graphRecords(graph, count);
    const start = performance.now();
    const tree = buildBoundedCallTree(records, nodeBudget);
    return {
      ms: performance.now() - start,
      nodeCount: tree.nodeCount,
      omittedPaths: tree.omittedPaths,
    };
  },
};

window.callTreeHarness = harness;
