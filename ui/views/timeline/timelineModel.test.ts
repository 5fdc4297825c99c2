import { describe, expect, it } from 'vitest';

import { spanColumnsOf } from './testing/spans';
import { buildTimelineModel } from './timelineModel';

describe('buildTimelineModel', () => {
  it('sums each lane, markers counted but not timed', () => {
    const model = buildTimelineModel(
      spanColumnsOf([
        { laneId: 'isr-lane', category: 'isr', startTicks: 10, endTicks: 30 },
        { startTicks: 40, endTicks: 60 },
        { startTicks: 50, endTicks: 250, marker: true },
        { startTicks: 60, endTicks: 1_010 },
      ]),
    );
    expect(model.extent).toEqual({ minTick: 10, maxTick: 1_010, fullRange: 1_000 });
    expect(
      model.lanes.map(({ id, category, spanCount, totalDurationTicks, activePercent }) => ({
        id,
        category,
        spanCount,
        totalDurationTicks,
        activePercent,
      })),
    ).toEqual([
      { id: 'isr-lane', category: 'isr', spanCount: 1, totalDurationTicks: 20, activePercent: 2 },
      { id: 'ctx-1', category: 'task', spanCount: 3, totalDurationTicks: 970, activePercent: 97 },
    ]);
  });

  it.each([
    ['no spans', [], { minTick: 0, maxTick: 1_000, fullRange: 1_000 }],
    ['one span from 10 to 30', [[10, 30]], { minTick: 10, maxTick: 110, fullRange: 100 }],
    ['a marker clamped at 0', [[0, 50]], { minTick: 0, maxTick: 100, fullRange: 100 }],
  ] as const)('takes the extent of %s', (_, pairs, extent) => {
    const model = buildTimelineModel(
      spanColumnsOf(pairs.map(([startTicks, endTicks]) => ({ startTicks, endTicks }))),
    );
    expect(model.extent).toEqual(extent);
  });

  it('caps the active share at 100 and counts a span ending at its start as one tick', () => {
    const model = buildTimelineModel(
      spanColumnsOf([
        { laneId: 'sleep-lane', startTicks: 0, endTicks: 50 },
        { laneId: 'sleep-lane', startTicks: 10, endTicks: 100 },
        { laneId: 'sync-lane', startTicks: 10, endTicks: 10 },
      ]),
    );
    expect(model.lanes.map((l) => l.activePercent)).toEqual([100, 1]);
    expect(
      buildTimelineModel(spanColumnsOf([{ startTicks: 10, endTicks: 30 }])).lanes[0]?.activePercent,
    ).toBe(20);
  });
});
