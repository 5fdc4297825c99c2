// What the comparison harness page offers to benchmarks, as `window.compareHarness`.
export interface CompareHarness {
  // Milliseconds to compare two snapshots of `count` records (compatibility, alignment, diff).
  timeCompare(count: number): number;
  // Milliseconds to put both sides of `count` records into maps by edge, the least any
  // comparison by edge must do: the baseline of the comparison's figure.
  timeKeying(count: number): number;
  // Milliseconds from mounting the comparison view with two snapshots of `count` records to the
  // first frame painted after it.
  timeFirstRender(count: number): Promise<number>;
}

declare global {
  interface Window {
    compareHarness: CompareHarness;
  }
}
