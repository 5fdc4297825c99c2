// A page that mounts the analysis views alone, for browser tests and benchmarks in Chromium.
import { flushSync } from 'react-dom';
import { createRoot, type Root } from 'react-dom/client';

import '../../../kit/app.css';
import { afterNextPaint } from '../../../kit/testing/afterNextPaint';
import type { ViewsHarness } from './harnessTypes';
import { syntheticRecords } from '../../../model/testing/snapshots';
import { SelectingTable } from './SelectingTable';

let root: Root | null = null;

const harness: ViewsHarness = {
  selections: [],
  timing: null,
  mountTable({ count, records, visibleColumns }) {
    harness.unmount();
    root = createRoot(document.getElementById('root') as HTMLElement);
    const rows = records ?? syntheticRecords(count ?? 0);
    flushSync(() =>
      root?.render(
        <SelectingTable
          records={rows}
          visibleColumns={visibleColumns}
          onSelected={(record) => harness.selections.push(record.functionName)}
        />,
      ),
    );
  },
  unmount() {
    root?.unmount();
    root = null;
    harness.selections = [];
  },
  async timeFirstRender(count) {
    harness.unmount();
    const records = syntheticRecords(count);
    await afterNextPaint();
    const start = performance.now();
    harness.mountTable({ records });
    await afterNextPaint();
    return performance.now() - start;
  },
  armTiming(type) {
    harness.timing = new Promise((resolve) => {
      document.addEventListener(
        type,
        () => {
          const start = performance.now();
          void afterNextPaint().then(() => resolve(performance.now() - start));
        },
        { capture: true, once: true },
      );
    });
  },
};

window.viewsHarness = harness;
