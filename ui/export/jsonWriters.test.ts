import { describe, expect, it } from 'vitest';
import { makeDemoStream } from '../demo/demoStream';
import { demoSymbols, demoTaskNames } from '../demo/demoTables';
import { metricRecord } from '../model/testing/snapshots';
import { buildTimelineSpans, type TimelineSpan } from '../views/timeline/timelineSpans';
import { buildSpeedscopeJson } from './speedscopeJson';
import { expectGolden } from './testing/golden';
import { buildTraceEventJson } from './traceEventJson';

interface SpeedscopeDocument {
  shared: { frames: { name: string }[] };
  profiles: { startValue: number; endValue: number; samples: number[][]; weights: number[] }[];
}

describe('buildSpeedscopeJson', () => {
  // main -> a -> b, and a second caller of b: b appears twice in the tree, once as a frame.
  const records = [
    metricRecord({
      fnAddress: 1,
      callerSite: 0,
      functionName: 'main',
      callerName: '<root>',
      totalCycles: 1000,
    }),
    metricRecord({
      fnAddress: 2,
      callerSite: 0x10,
      functionName: 'a',
      callerName: 'main',
      totalCycles: 600,
    }),
    metricRecord({
      fnAddress: 3,
      callerSite: 0x20,
      functionName: 'b',
      callerName: 'a',
      totalCycles: 200,
    }),
    metricRecord({
      fnAddress: 3,
      callerSite: 0x11,
      functionName: 'b',
      callerName: 'main',
      totalCycles: 400,
    }),
  ];

  it('writes the golden profile: shared frames, pre-order samples weighted by self cycles', () => {
    const text = buildSpeedscopeJson(records, 'profiler_abcd');
    expectGolden('profile.speedscope.json', text);
    const document = JSON.parse(text) as SpeedscopeDocument;
    const profile = document.profiles[0];
    expect(document.shared.frames.map((f) => f.name)).toEqual(['main', 'a', 'b']);
    expect(profile?.samples.every((stack) => stack.every((i) => i < 3))).toBe(true);
    expect(profile?.endValue).toBe(profile?.weights.reduce((sum, w) => sum + w, 0));
    expect(profile?.weights.every((w) => w > 0)).toBe(true);
  });

  it('an empty snapshot has no frames, no samples and endValue 0', () => {
    const document = JSON.parse(buildSpeedscopeJson([], 'p')) as SpeedscopeDocument;
    expect(document.shared.frames).toEqual([]);
    expect(document.profiles[0]).toMatchObject({ samples: [], weights: [], endValue: 0 });
  });
});

describe('buildTraceEventJson', () => {
  const span = (o: Partial<TimelineSpan>): TimelineSpan => ({
    id: 'span-1',
    laneId: 'task-1',
    laneName: 'Task 1',
    laneCategory: 'task',
    label: 'f',
    startTicks: 0,
    endTicks: 16,
    durationTicks: 16,
    depth: 0,
    color: '#000',
    ...o,
  });

  it('numbers lanes by first appearance and converts ticks at the clock', () => {
    const document = JSON.parse(
      buildTraceEventJson(
        [
          span({
            laneId: 'isr-lane',
            laneName: 'Interrupts (ISR)',
            laneCategory: 'isr',
            label: 'irq',
            startTicks: 32,
          }),
          span({ label: 'task', durationTicks: 16 }),
          span({ laneId: 'isr-lane', label: 'late', isSlaBreach: true, durationTicks: 200 }),
        ],
        16_000_000,
      ),
    ) as { traceEvents: Record<string, unknown>[]; displayTimeUnit: string };
    expect(document.displayTimeUnit).toBe('ns');
    expect(document.traceEvents).toEqual([
      { name: 'process_name', ph: 'M', pid: 1, tid: 0, args: { name: 'Korvane' } },
      { name: 'thread_name', ph: 'M', pid: 1, tid: 1, args: { name: 'Interrupts (ISR)' } },
      { name: 'thread_name', ph: 'M', pid: 1, tid: 2, args: { name: 'Task 1' } },
      { name: 'irq', cat: 'isr', ph: 'X', pid: 1, tid: 1, ts: 2, dur: 1 },
      { name: 'task', cat: 'task', ph: 'X', pid: 1, tid: 2, ts: 0, dur: 1 },
      {
        name: 'late',
        cat: 'task',
        ph: 'X',
        pid: 1,
        tid: 1,
        ts: 0,
        dur: 12.5,
        args: { sla_breach: true },
      },
    ]);
  });

  it('writes raw ticks without a clock; the demo stream matches its golden file', () => {
    const [, , event] = (
      JSON.parse(buildTraceEventJson([span({})], 0)) as { traceEvents: object[] }
    ).traceEvents;
    expect(event).toMatchObject({ ts: 0, dur: 16 });
    const spans = buildTimelineSpans(makeDemoStream().events, demoSymbols, demoTaskNames);
    expectGolden('demo.perfetto.json', buildTraceEventJson(spans, 64_000_000));
  });
});
