// The benchmark's baseline: what a timeline without the lane index does each frame. It looks at
// every span to find those in view, draws each of them on its own, and looks at every span
// again to find the one under the pointer.
import type { TimelineEngine } from '../timelineEngine';
import { drawKindOf, drawKinds } from '../visibleSpans';

export const scanningEngine: TimelineEngine = {
  visibleSpans({ spans, lanes }, window) {
    const singles = lanes.map(() => Array.from({ length: drawKinds }, (): number[] => []));
    for (let i = 0; i < spans.count; i++) {
      if ((spans.endTicks[i] ?? 0) < window.startTicks) continue;
      if ((spans.startTicks[i] ?? 0) > window.endTicks) continue;
      const kind = drawKindOf(spans.depth[i] ?? 0, spans.marker[i] === 1);
      singles[spans.lane[i] ?? 0]?.[kind]?.push(i);
    }
    return {
      fromTicks: window.startTicks,
      toTicks: window.endTicks,
      bucketTicks: 0,
      lanes: singles.map((kinds) => ({
        runs: kinds.map(() => new Float64Array()),
        spans: kinds.map((list) => Uint32Array.from(list)),
      })),
    };
  },
  spanAt({ spans }, lane, ticks) {
    let found: number | null = null;
    let foundDepth = -1;
    for (let i = 0; i < spans.count; i++) {
      if (spans.lane[i] !== lane) continue;
      if ((spans.startTicks[i] ?? 0) > ticks || (spans.endTicks[i] ?? 0) < ticks) continue;
      if ((spans.depth[i] ?? 0) > foundDepth) {
        found = i;
        foundDepth = spans.depth[i] ?? 0;
      }
    }
    return found;
  },
};
