// What a frame draws of each lane, prepared for a window somewhat wider than the view so that
// pans and hovers reuse it. Spans too narrow to tell apart at this zoom (a couple of pixels)
// are merged into runs, which bounds the work of a frame by the pixels on screen instead of
// the spans in view; wider spans stay single so they can carry labels and be highlighted.
import { forEachOverlapping } from './laneColumns';
import type { TimelineModel } from './timelineModel';
import type { ViewWindow } from './timeScale';

// Bar rows: depths 0, 1 and 2 or more are drawn at three heights; markers are a fourth kind.
export const drawKinds = 4;
export const markerKind = 3;

export function drawKindOf(depth: number, isMarker: boolean): number {
  return isMarker ? markerKind : Math.min(2, depth);
}

export interface LaneDrawList {
  // Per kind: merged runs as start and end ticks in pairs, sorted and disjoint.
  readonly runs: readonly Float64Array[];
  // Per kind: positions in the span columns of the spans drawn on their own, in start order.
  readonly spans: readonly Uint32Array[];
}

export interface VisibleSpans {
  // The ticks this preparation covers and the bucket it merged at.
  readonly fromTicks: number;
  readonly toTicks: number;
  readonly bucketTicks: number;
  readonly lanes: readonly LaneDrawList[];
}

// A power of two between a quarter and half a pixel: zooming within a factor of two keeps it.
export function bucketTicksFor(window: ViewWindow, plotWidthPx: number): number {
  const halfPixel = window.visibleTicks / plotWidthPx / 2;
  return 2 ** Math.floor(Math.log2(halfPixel));
}

// Spans shorter than this many buckets (one to two pixels) merge into runs.
const narrowBuckets = 4;
// A run goes on across gaps up to this many buckets (two to four pixels), which bars drawn at
// least 3 px wide would cover anyway.
const gapBuckets = 8;

function prepareLane(
  model: TimelineModel,
  lane: number,
  fromTicks: number,
  toTicks: number,
  bucketTicks: number,
): LaneDrawList {
  const columns = model.laneColumns[lane];
  const runs: number[][] = Array.from({ length: drawKinds }, () => []);
  const singles: number[][] = Array.from({ length: drawKinds }, () => []);
  if (!columns) return { runs: runs.map((r) => new Float64Array(r)), spans: [] };
  const narrow = narrowBuckets * bucketTicks;
  const gap = gapBuckets * bucketTicks;
  const open = new Float64Array(drawKinds * 2).fill(NaN);
  const flush = (kind: number) => {
    const start = open[2 * kind] ?? NaN;
    if (Number.isNaN(start)) return;
    runs[kind]?.push(start, open[2 * kind + 1] ?? start);
    open[2 * kind] = NaN;
  };
  const { startTicks, endTicks, depth, spanIndex } = columns;
  const { marker } = model.spans;
  forEachOverlapping(columns, fromTicks, toTicks, (i) => {
    const start = startTicks[i] ?? 0;
    const end = endTicks[i] ?? 0;
    const kind = drawKindOf(depth[i] ?? 0, marker[spanIndex[i] ?? 0] === 1);
    if (end - start >= narrow) {
      singles[kind]?.push(spanIndex[i] ?? 0);
      return;
    }
    const runEnd = open[2 * kind + 1] ?? NaN;
    if (!Number.isNaN(open[2 * kind] ?? NaN) && start <= runEnd + gap) {
      if (end > runEnd) open[2 * kind + 1] = end;
      return;
    }
    flush(kind);
    open[2 * kind] = start;
    open[2 * kind + 1] = end;
  });
  for (let kind = 0; kind < drawKinds; kind++) flush(kind);
  return {
    runs: runs.map((r) => new Float64Array(r)),
    spans: singles.map((s) => new Uint32Array(s)),
  };
}

// Reuses `previous` while it covers the window at the same bucket; otherwise prepares the
// window widened by its own width on each side.
export function visibleSpansFor(
  model: TimelineModel,
  window: ViewWindow,
  plotWidthPx: number,
  previous?: VisibleSpans | null,
): VisibleSpans {
  const bucketTicks = bucketTicksFor(window, plotWidthPx);
  if (
    previous &&
    previous.bucketTicks === bucketTicks &&
    previous.fromTicks <= window.startTicks &&
    previous.toTicks >= window.endTicks
  )
    return previous;
  const fromTicks = window.startTicks - window.visibleTicks;
  const toTicks = window.endTicks + window.visibleTicks;
  return {
    fromTicks,
    toTicks,
    bucketTicks,
    lanes: model.lanes.map((_, lane) => prepareLane(model, lane, fromTicks, toTicks, bucketTicks)),
  };
}

// The first run (pair index) that ends at or after `ticks`; runs are disjoint, so their ends
// are sorted like their starts.
export function firstRunEndingFrom(runs: Float64Array, ticks: number): number {
  let low = 0;
  let high = runs.length / 2;
  while (low < high) {
    const mid = (low + high) >>> 1;
    if ((runs[2 * mid + 1] ?? 0) < ticks) low = mid + 1;
    else high = mid;
  }
  return low;
}
