// A page that mounts the jitter view alone, for benchmarks in Chromium.
import { flushSync } from 'react-dom';
import { createRoot, type Root } from 'react-dom/client';

import '../../../kit/app.css';
import { afterNextPaint } from '../../../kit/testing/afterNextPaint';
import type { DumpRecord } from '../../../model';
import { syntheticRecords } from '../../../model/testing/snapshots';
import { jitterRowHeight } from '../JitterView';
import type { JitterHarness } from './harnessTypes';
import { SelectingJitterView } from './SelectingJitterView';

let root: Root | null = null;
let records: DumpRecord[] = [];

const rowNames = () =>
  Array.from(document.querySelectorAll('.jitter-row__name'), (name) => name.textContent);

const harness: JitterHarness = {
  async timeFirstRender(count) {
    root?.unmount();
    records = syntheticRecords(count);
    await afterNextPaint();
    const start = performance.now();
    root = createRoot(document.getElementById('root') as HTMLElement);
    flushSync(() => root?.render(<SelectingJitterView records={records} />));
    await afterNextPaint();
    return performance.now() - start;
  },
  async timeScroll(rows) {
    const region = document.querySelector('.jitter-rows') as HTMLElement;
    const top = Math.min(records.length - 1, Math.floor(region.scrollTop / jitterRowHeight) + rows);
    const wanted = records[top]?.functionName;
    const start = performance.now();
    region.scrollTop = top * jitterRowHeight;
    // The view re-renders on the frame after the scroll event; wait until the row is there.
    do await afterNextPaint();
    while (!rowNames().includes(wanted ?? ''));
    return performance.now() - start;
  },
  renderedRows: () => document.querySelectorAll('.jitter-row').length,
};

window.jitterHarness = harness;
