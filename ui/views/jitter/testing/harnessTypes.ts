// What the jitter harness page offers to benchmarks, as `window.jitterHarness`.
export interface JitterHarness {
  // Milliseconds from mounting the view with `count` records to the first frame painted after it.
  timeFirstRender(count: number): Promise<number>;
  // Milliseconds from scrolling the rows region by `rows` rows to the first painted frame that
  // shows the row now at its top.
  timeScroll(rows: number): Promise<number>;
  // Rows in the document now.
  renderedRows(): number;
}

declare global {
  interface Window {
    jitterHarness: JitterHarness;
  }
}
