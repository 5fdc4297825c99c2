// What the timeline view draws, worked out once per stream: the lanes in order of first
// appearance with their figures, the time extent, and each lane's spans as sorted columns.
// Panning, zooming and hovering only read it.
import { buildLaneColumns, type LaneColumns } from './laneColumns';
import type { SpanColumns, TimelineLaneInfo } from './timelineSpans';

export interface TimelineLane extends TimelineLaneInfo {
  // All spans of the lane, markers included.
  readonly spanCount: number;
  // Markers excluded: their width is a drawing convention, not a measured time.
  readonly totalDurationTicks: number;
  readonly activePercent: number;
}

export interface TimeExtent {
  readonly minTick: number;
  readonly maxTick: number;
  // At least 100 ticks.
  readonly fullRange: number;
}

export interface TimelineModel {
  readonly spans: SpanColumns;
  readonly lanes: readonly TimelineLane[];
  // Parallel to `lanes`.
  readonly laneColumns: readonly LaneColumns[];
  readonly extent: TimeExtent;
}

export function timeExtentOf(spans: SpanColumns): TimeExtent {
  if (spans.count === 0) return { minTick: 0, maxTick: 1000, fullRange: 1000 };
  let smallestStart = Infinity;
  let largestEnd = 0;
  for (let i = 0; i < spans.count; i++) {
    smallestStart = Math.min(smallestStart, spans.startTicks[i] ?? 0);
    largestEnd = Math.max(largestEnd, spans.endTicks[i] ?? 0);
  }
  const minTick = Math.max(0, smallestStart);
  const maxTick = Math.max(smallestStart + 100, largestEnd);
  return { minTick, maxTick, fullRange: Math.max(100, maxTick - minTick) };
}

export function buildTimelineModel(spans: SpanColumns): TimelineModel {
  const extent = timeExtentOf(spans);
  const laneCount = spans.lanes.length;
  const counts = new Uint32Array(laneCount);
  const durations = new Float64Array(laneCount);
  for (let i = 0; i < spans.count; i++) {
    const lane = spans.lane[i] ?? 0;
    counts[lane] = (counts[lane] ?? 0) + 1;
    if (spans.marker[i] === 1) continue;
    const duration = Math.max(1, (spans.endTicks[i] ?? 0) - (spans.startTicks[i] ?? 0));
    durations[lane] = (durations[lane] ?? 0) + duration;
  }

  const members = Array.from(counts, (count) => new Uint32Array(count));
  const filled = new Uint32Array(laneCount);
  for (let i = 0; i < spans.count; i++) {
    const lane = spans.lane[i] ?? 0;
    const at = filled[lane] ?? 0;
    const list = members[lane];
    if (list) list[at] = i;
    filled[lane] = at + 1;
  }

  const lanes = spans.lanes.map((lane, i): TimelineLane => ({
    ...lane,
    spanCount: counts[i] ?? 0,
    totalDurationTicks: durations[i] ?? 0,
    activePercent: Math.min(100, ((durations[i] ?? 0) / extent.fullRange) * 100),
  }));
  const laneColumns = members.map((list) => buildLaneColumns(spans, list));
  return { spans, lanes, laneColumns, extent };
}
