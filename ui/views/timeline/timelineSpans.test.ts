import { describe, expect, it } from 'vitest';

import type { SymbolMap } from '../../symbols/types';
import { streamEvents, type EventStep } from './testing/events';
import { buildTimelineSpans, taskLanePalette, type TimelineSpan } from './timelineSpans';

const symbols: SymbolMap = new Map([
  [0x08001000, { name: 'Task_Motor' }],
  [0x08001140, { name: 'FOC_Loop' }],
  [0x08002001, { name: 'odd_key_only' }],
]);

// The fields a case is about; the others are checked by the cases that are about them.
const brief = ({
  id,
  laneId,
  label,
  startTicks,
  endTicks,
  durationTicks,
  depth,
}: TimelineSpan) => ({
  id,
  laneId,
  label,
  startTicks,
  endTicks,
  durationTicks,
  depth,
});

function spansOf(steps: readonly EventStep[], taskNames?: ReadonlyMap<number, string>) {
  return buildTimelineSpans(streamEvents(steps), symbols, taskNames);
}

describe('buildTimelineSpans', () => {
  it('pairs nested calls innermost first, with ids counted across lanes', () => {
    const spans = spansOf([
      ['ENTER', 2, 100, 0x08001000],
      ['ENTER', 2, 150, 0x08001140],
      ['ISR_ENTER', 2, 160, 18],
      ['ISR_EXIT', 2, 170, 18],
      ['EXIT', 2, 180, 0x08001140],
      ['EXIT', 2, 300, 0x12345678],
    ]);
    expect(spans.map(brief)).toEqual([
      {
        id: 'span-1',
        laneId: 'isr-lane',
        label: 'IRQ #18',
        startTicks: 160,
        endTicks: 170,
        durationTicks: 10,
        depth: 0,
      },
      {
        id: 'span-2',
        laneId: 'ctx-2',
        label: 'FOC_Loop',
        startTicks: 150,
        endTicks: 180,
        durationTicks: 30,
        depth: 1,
      },
      {
        id: 'span-3',
        laneId: 'ctx-2',
        label: 'Task_Motor',
        startTicks: 100,
        endTicks: 300,
        durationTicks: 200,
        depth: 0,
      },
    ]);
    expect(spans.map((s) => s.color)).toEqual(['#f97316', '#34d399', '#34d399']);
    expect(spans[1]).toMatchObject({ laneName: 'Task #2', laneCategory: 'task' });
    expect(spans[0]).toMatchObject({ laneName: 'Interrupts (ISR)', laneCategory: 'isr' });
    expect(spans.some((s) => 'isSlaBreach' in s)).toBe(false);
  });

  it('nests interrupts per context and shares one lane between contexts', () => {
    const spans = spansOf([
      ['ISR_ENTER', 1, 10, 3],
      ['ISR_ENTER', 1, 12, 7],
      ['ISR_ENTER', 4, 14, 9],
      ['ISR_EXIT', 1, 20],
      ['ISR_EXIT', 4, 21],
      ['ISR_EXIT', 1, 30],
      ['ISR_EXIT', 1, 40],
    ]);
    expect(spans.map((s) => [s.label, s.startTicks, s.endTicks, s.depth])).toEqual([
      ['IRQ #7', 12, 20, 1],
      ['IRQ #9', 14, 21, 0],
      ['IRQ #3', 10, 30, 0],
    ]);
  });

  it.each<[string, EventStep[]]>([
    ['an exit with no open entry', [['EXIT', 1, 50]]],
    ['an entry never closed', [['ENTER', 1, 50, 0x08001000]]],
    ['an acquire without a wait', [['SYNC_ACQUIRED', 1, 50, 0x20]]],
    [
      'an acquire of another object',
      [
        ['SYNC_WAIT', 1, 40, 0x20],
        ['SYNC_ACQUIRED', 1, 50, 0x24],
      ],
    ],
    [
      'an acquire on another context',
      [
        ['SYNC_WAIT', 1, 40, 0x20],
        ['SYNC_ACQUIRED', 2, 50, 0x20],
      ],
    ],
    ['a sleep exit without an entry', [['SLEEP_EXIT', 0, 50]]],
    ['an interrupt exit with none open', [['ISR_EXIT', 0, 50, 3]]],
    [
      'events that make no spans',
      [
        ['SWITCH', 1, 1, 1],
        ['EPOCH', 1, 2],
        ['DROP', 1, 3],
        ['SYNC', 1, 4],
        ['SYNC_RELEASE', 1, 5, 0x20],
      ],
    ],
  ])('emits nothing for %s', (_, steps) => {
    expect(spansOf(steps)).toEqual([]);
  });

  it('gives a span ending on its start tick a duration of 1', () => {
    const [span] = spansOf([
      ['ENTER', 0, 70, 0x08001000],
      ['EXIT', 0, 70],
    ]);
    expect(span).toMatchObject({ startTicks: 70, endTicks: 70, durationTicks: 1 });
  });

  it('keys waits by context and object, the later wait replacing the earlier', () => {
    const spans = spansOf(
      [
        ['SYNC_WAIT', 3, 10, 0x2000a],
        ['SYNC_WAIT', 3, 20, 0x2000b],
        ['SYNC_WAIT', 3, 30, 0x2000a],
        ['SYNC_ACQUIRED', 3, 50, 0x2000a],
        ['SYNC_ACQUIRED', 3, 60, 0x2000a],
        ['SYNC_ACQUIRED', 3, 70, 0x2000b],
      ],
      new Map([[3, 'CAN task']]),
    );
    expect(spans.map(brief)).toEqual([
      {
        id: 'span-1',
        laneId: 'sync-lane',
        label: 'Wait 0x2000A (CAN task)',
        startTicks: 30,
        endTicks: 50,
        durationTicks: 20,
        depth: 0,
      },
      {
        id: 'span-2',
        laneId: 'sync-lane',
        label: 'Wait 0x2000B (CAN task)',
        startTicks: 20,
        endTicks: 70,
        durationTicks: 50,
        depth: 0,
      },
    ]);
    expect(spans[0]).toMatchObject({
      laneName: 'Kernel Sync / Mutex',
      laneCategory: 'sync',
      color: '#eab308',
    });
  });

  it('pairs one sleep for the whole stream, across contexts, the later entry winning', () => {
    const spans = spansOf([
      ['SLEEP_ENTER', 1, 100],
      ['SLEEP_ENTER', 2, 120],
      ['SLEEP_EXIT', 3, 400],
      ['SLEEP_EXIT', 1, 500],
    ]);
    expect(spans).toEqual([
      {
        id: 'span-1',
        laneId: 'sleep-lane',
        laneName: 'Low-Power / WFI',
        laneCategory: 'sleep',
        label: 'Tickless Sleep (WFI)',
        startTicks: 120,
        endTicks: 400,
        durationTicks: 280,
        depth: 0,
        color: '#64748b',
      },
    ]);
  });

  it('marks SLA breaches 200 ticks wide in the task lane, clamped at tick 0', () => {
    const spans = spansOf([
      ['SLA_BREACH', 1, 50, 0x08001140],
      ['SLA_BREACH', 1, 900, 0x08001141],
    ]);
    expect(spans).toEqual([
      {
        id: 'span-1',
        laneId: 'ctx-1',
        laneName: 'Task #1',
        laneCategory: 'task',
        label: 'SLA BREACH: FOC_Loop',
        startTicks: 0,
        endTicks: 50,
        durationTicks: 200,
        depth: 0,
        color: '#ef4444',
        isSlaBreach: true,
      },
      expect.objectContaining({ label: 'SLA BREACH: 0x08001141', startTicks: 700, endTicks: 900 }),
    ]);
  });

  it.each<[string, number, string]>([
    ['an exact key', 0x08001140, 'FOC_Loop'],
    ['a Thumb address, by its even key', 0x08001141, 'FOC_Loop'],
    ['an odd key stored as is', 0x08002001, 'odd_key_only'],
    ['an unknown address', 0x0000beef, '0x0000BEEF'],
  ])('labels a function at %s', (_, address, label) => {
    const [span] = spansOf([
      ['ENTER', 1, 0, address],
      ['EXIT', 1, 5],
    ]);
    expect(span?.label).toBe(label);
  });

  it('labels functions by address without symbols, keeping the Thumb bit', () => {
    const events = streamEvents([
      ['ENTER', 1, 0, 0x08001141],
      ['EXIT', 1, 5],
    ]);
    expect(buildTimelineSpans(events, null).map((s) => s.label)).toEqual(['0x08001141']);
  });

  it('names task lanes from the caller, else by context, with the palette by context mod 7', () => {
    const steps: EventStep[] = [0, 9, 5].flatMap((ctx): EventStep[] => [
      ['ENTER', ctx, 0, 0x08001000],
      ['EXIT', ctx, 1],
    ]);
    expect(spansOf(steps).map((s) => [s.laneName, s.color])).toEqual([
      ['Bare-Metal / Main', taskLanePalette[0]],
      ['Task #9', taskLanePalette[2]],
      ['Task #5', taskLanePalette[5]],
    ]);
    expect(spansOf(steps, new Map([[9, 'Motor']])).map((s) => s.laneName)).toEqual([
      'Bare-Metal / Main',
      'Motor',
      'Task #5',
    ]);
  });
});
