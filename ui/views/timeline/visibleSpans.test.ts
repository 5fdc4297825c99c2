import { describe, expect, it } from 'vitest';

import { seededRandom } from '../../model/testing/random';
import { spanAt } from './hitTest';
import { spanColumnsOf, type SpanSpec } from './testing/spans';
import { buildTimelineModel } from './timelineModel';
import { viewWindowOf } from './timeScale';
import { drawKindOf, visibleSpansFor } from './visibleSpans';

// A lane of 1,000 short calls with nested children, one long outer call and a few markers.
function busyLane(): SpanSpec[] {
  const random = seededRandom(7);
  const spans: SpanSpec[] = [];
  for (let i = 0; i < 1_000; i++) {
    const start = i * 50 + random.int(10);
    spans.push({ startTicks: start + 2, endTicks: start + 5 + random.int(6), depth: 2 });
    spans.push({ startTicks: start, endTicks: start + 20 + random.int(20), depth: 1 });
    if (i % 97 === 0) spans.push({ startTicks: start, endTicks: start + 200, marker: true });
  }
  spans.push({ startTicks: 0, endTicks: 50_000 });
  return spans;
}

describe('visibleSpansFor', () => {
  const specs = busyLane();
  const model = buildTimelineModel(spanColumnsOf(specs));

  it.each([1, 8, 128])(
    'at zoom %d, covers every span in the window by a single or a run of its kind',
    (zoom) => {
      const window = viewWindowOf(model.extent, { zoom, panRatio: 0.4 });
      const visible = visibleSpansFor(model, window, 800);
      const list = visible.lanes[0];
      const singles = new Set((list?.spans ?? []).flatMap((s) => [...s]));
      specs.forEach((s, index) => {
        if (s.endTicks < visible.fromTicks || s.startTicks > visible.toTicks || singles.has(index))
          return;
        const runs = list?.runs[drawKindOf(s.depth ?? 0, s.marker === true)] ?? new Float64Array();
        let covered = false;
        for (let r = 0; r < runs.length; r += 2)
          if ((runs[r] ?? 0) <= s.startTicks && s.endTicks <= (runs[r + 1] ?? 0)) covered = true;
        expect(covered, `span ${index}`).toBe(true);
      });
      // Merging keeps the frame's work near the pixel count, not the span count.
      const drawn = (list?.runs ?? []).reduce((n, r) => n + r.length / 2, 0) + singles.size;
      if (zoom === 1) expect(drawn).toBeLessThan(specs.length / 4);
      if (zoom === 128) expect(singles.size).toBeGreaterThan(0);
    },
  );

  it('reuses the preparation for small pans and prepares again after a zoom', () => {
    const at = (zoom: number, panRatio: number) => viewWindowOf(model.extent, { zoom, panRatio });
    const first = visibleSpansFor(model, at(16, 0.5), 800);
    expect(visibleSpansFor(model, at(16, 0.52), 800, first)).toBe(first);
    expect(visibleSpansFor(model, at(16, 0.9), 800, first)).not.toBe(first);
    expect(visibleSpansFor(model, at(64, 0.5), 800, first)).not.toBe(first);
  });
});

describe('spanAt', () => {
  const model = buildTimelineModel(
    spanColumnsOf([
      { startTicks: 0, endTicks: 100 },
      { startTicks: 10, endTicks: 20, depth: 1 },
      { startTicks: 15, endTicks: 30, depth: 1 },
      { startTicks: 40, endTicks: 240, marker: true },
      { laneId: 'isr-lane', startTicks: 0, endTicks: 5 },
    ]),
  );

  it.each([
    ['the deepest span', 12, 1],
    ['the earliest in the list on a tie', 17, 1],
    ['the outer span between children', 35, 0],
    ['a marker before the calls it falls in', 50, 3],
    ['a marker by its drawn extent', 200, 3],
    ['nothing past every span', 241, null],
  ] as const)('picks %s', (_, ticks, expected) => {
    expect(spanAt(model, 0, ticks)).toBe(expected);
  });

  it('looks only in the given lane', () => {
    expect(spanAt(model, 1, 50)).toBeNull();
    expect(spanAt(model, 1, 5)).toBe(4);
    expect(spanAt(model, 2, 5)).toBeNull();
  });
});
