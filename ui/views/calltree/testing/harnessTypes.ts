// What the call-tree harness page offers to browser tests and benchmarks, as `window.callTreeHarness`.
import type { DumpRecord } from '../../../model';

export type CallGraphKind = 'demo' | 'realistic' | 'dense' | 'complete8' | 'wide';

export interface CallTreeMount {
  graph: CallGraphKind;
  // Records of the realistic and dense graphs, callees of the wide one.
  count?: number;
  // The view's node budget; the shared one when left out.
  nodeBudget?: number;
}

export interface CallTreeHarness {
  mount(options: CallTreeMount): void;
  unmount(): void;
  // Records passed to onInspectRecord, as "function from caller", in order.
  inspections: string[];
  records: DumpRecord[];
  // Milliseconds from mounting to the first frame painted after it.
  timeFirstRender(options: CallTreeMount): Promise<number>;
  // Milliseconds to make 100,000 small objects: a yardstick of the machine's speed at the moment,
  // for reading the other figures on a loaded machine.
  timeReference(): number;
  // Milliseconds to build the tree alone, and its size.
  timeBuild(options: CallTreeMount): { ms: number; nodeCount: number; omittedPaths: number };
}

declare global {
  interface Window {
    callTreeHarness: CallTreeHarness;
  }
}
