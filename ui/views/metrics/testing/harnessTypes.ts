// What the views harness page offers to browser tests and benchmarks, as `window.viewsHarness`.
import type { DumpRecord } from '../../../model/types';
import type { MetricColumnId } from '../metricColumns';

export interface TableOptions {
  count?: number;
  records?: DumpRecord[];
  visibleColumns?: MetricColumnId[];
}

export interface ViewsHarness {
  mountTable(options: TableOptions): void;
  unmount(): void;
  // Names passed to onSelectRecord, in order.
  selections: string[];
  // Milliseconds from mounting a table of `count` records to the first frame painted after it.
  timeFirstRender(count: number): Promise<number>;
  // Starts a clock at the next event of this type (captured at the document) and stops it at the
  // first frame painted after it; `timing` gives the milliseconds.
  armTiming(type: string): void;
  timing: Promise<number> | null;
}

declare global {
  interface Window {
    viewsHarness: ViewsHarness;
  }
}
