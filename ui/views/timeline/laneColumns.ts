// One lane's spans as columns sorted by start, with an index that finds every span overlapping
// a time window without looking at the others. Starts alone are not enough: a long span that
// began well before the window (an outer call, a long sleep) still overlaps it, so a tree of
// the greatest end over runs of the sorted spans lets the search skip every run that ends
// before the window and stop at the first start past it.
import type { SpanColumns } from './timelineSpans';

// Spans per leaf of the tree: a leaf is scanned whole, so small leaves waste little work.
const leafSize = 16;

export interface LaneColumns {
  readonly count: number;
  // Positions in the span columns, sorted by start, emission order on a tie.
  readonly spanIndex: Uint32Array;
  readonly startTicks: Float64Array;
  readonly endTicks: Float64Array;
  readonly depth: Uint32Array;
  // Greatest end per tree node; node 1 is the root, leaves start at `leafBase`.
  readonly maxEnd: Float64Array;
  readonly leafBase: number;
}

// `members`: the lane's span positions in emission order.
export function buildLaneColumns(spans: SpanColumns, members: Uint32Array): LaneColumns {
  const count = members.length;
  // Sorting positions of `members` keeps ties in emission order.
  const rank = new Uint32Array(count);
  for (let i = 0; i < count; i++) rank[i] = i;
  const starts = spans.startTicks;
  rank.sort((a, b) => (starts[members[a] ?? 0] ?? 0) - (starts[members[b] ?? 0] ?? 0) || a - b);

  const spanIndex = new Uint32Array(count);
  const startTicks = new Float64Array(count);
  const endTicks = new Float64Array(count);
  const depth = new Uint32Array(count);
  for (let i = 0; i < count; i++) {
    const index = members[rank[i] ?? 0] ?? 0;
    spanIndex[i] = index;
    startTicks[i] = spans.startTicks[index] ?? 0;
    endTicks[i] = spans.endTicks[index] ?? 0;
    depth[i] = spans.depth[index] ?? 0;
  }

  const leaves = Math.max(1, Math.ceil(count / leafSize));
  let leafBase = 1;
  while (leafBase < leaves) leafBase *= 2;
  const maxEnd = new Float64Array(2 * leafBase).fill(-Infinity);
  for (let i = 0; i < count; i++) {
    const node = leafBase + Math.floor(i / leafSize);
    maxEnd[node] = Math.max(maxEnd[node] ?? -Infinity, endTicks[i] ?? 0);
  }
  for (let node = leafBase - 1; node >= 1; node--)
    maxEnd[node] = Math.max(maxEnd[2 * node] ?? -Infinity, maxEnd[2 * node + 1] ?? -Infinity);

  return { count, spanIndex, startTicks, endTicks, depth, maxEnd, leafBase };
}

// Index of the first span starting after `ticks` (the number starting at or before it).
export function upperBoundStart(columns: LaneColumns, ticks: number): number {
  let low = 0;
  let high = columns.count;
  while (low < high) {
    const mid = (low + high) >>> 1;
    if ((columns.startTicks[mid] ?? 0) <= ticks) low = mid + 1;
    else high = mid;
  }
  return low;
}

// Calls `visit` with the sorted position of every span with start <= toTicks and end >=
// fromTicks, in start order, until it returns true.
export function forEachOverlapping(
  columns: LaneColumns,
  fromTicks: number,
  toTicks: number,
  visit: (position: number) => unknown,
): void {
  const limit = upperBoundStart(columns, toTicks);
  if (limit === 0) return;
  const { maxEnd, leafBase, endTicks } = columns;
  // Depth-first, left to right, so positions come out in order.
  const stack = [1];
  while (stack.length > 0) {
    const node = stack.pop() ?? 1;
    if ((maxEnd[node] ?? -Infinity) < fromTicks) continue;
    // The node's first leaf, to stop at the search's limit.
    let first = node;
    while (first < leafBase) first *= 2;
    const firstPosition = (first - leafBase) * leafSize;
    if (firstPosition >= limit) continue;
    if (node >= leafBase) {
      const end = Math.min(limit, firstPosition + leafSize);
      for (let i = firstPosition; i < end; i++)
        if ((endTicks[i] ?? 0) >= fromTicks && visit(i) === true) return;
    } else {
      stack.push(2 * node + 1, 2 * node);
    }
  }
}
