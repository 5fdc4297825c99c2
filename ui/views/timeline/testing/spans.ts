// Span columns for tests, written as a few spans with only the fields a case is about.
import type { LaneCategory, SpanColumns, TimelineLaneInfo } from '../timelineSpans';

export interface SpanSpec {
  readonly startTicks: number;
  readonly endTicks: number;
  readonly depth?: number;
  readonly laneId?: string;
  readonly category?: LaneCategory;
  readonly color?: string;
  readonly marker?: boolean;
  readonly label?: string;
}

export function spanColumnsOf(specs: readonly SpanSpec[]): SpanColumns {
  const lanes: TimelineLaneInfo[] = [];
  const labels: string[] = [];
  const laneOf = (spec: SpanSpec) => {
    const id = spec.laneId ?? 'ctx-1';
    let lane = lanes.findIndex((l) => l.id === id);
    if (lane < 0) {
      lane =
        lanes.push({
          id,
          name: id,
          category: spec.category ?? 'task',
          color: spec.color ?? '#a78bfa',
        }) - 1;
    }
    return lane;
  };
  const labelOf = (spec: SpanSpec) => {
    const text = spec.label ?? 'fn';
    const at = labels.indexOf(text);
    return at >= 0 ? at : labels.push(text) - 1;
  };
  return {
    count: specs.length,
    startTicks: Float64Array.from(specs, (s) => s.startTicks),
    endTicks: Float64Array.from(specs, (s) => s.endTicks),
    depth: Uint32Array.from(specs, (s) => s.depth ?? 0),
    lane: Uint32Array.from(specs, laneOf),
    label: Uint32Array.from(specs, labelOf),
    marker: Uint8Array.from(specs, (s) => (s.marker ? 1 : 0)),
    lanes,
    labels,
  };
}
