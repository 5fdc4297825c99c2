import { describe, expect, it } from 'vitest';

import { parseStreamFallback } from './parseStreamFallback';
import { concat, frame, slot } from './testing/buildStream';

const enter = (delta: number, payload = 0) => slot({ type: 1, delta, payload });
const marker = 0x5354524d;
const noStats = {
  framesReceived: 0,
  framesValid: 0,
  framesCrcError: 0,
  droppedFrames: 0,
  corruptBytesSkipped: 0,
};

describe('parseStreamFallback, unframed', () => {
  it('decodes nothing from nothing', () => {
    expect(parseStreamFallback(new Uint8Array())).toEqual({ events: [], stats: noStats });
  });

  it('runs the clock on deltas, and on the payload of an EPOCH event', () => {
    const bytes = concat(
      slot({ type: 1, ctx: 3, delta: 10, payload: 0x0800_0101 }),
      slot({ type: 4, delta: 7, payload: 1000 }),
      slot({ type: 2, delta: 5 }),
    );
    const { events } = parseStreamFallback(bytes);
    expect(events.map((e) => [e.eventName, e.timestampTicks])).toEqual([
      ['ENTER', 10],
      ['EPOCH', 1010],
      ['EXIT', 1015],
    ]);
    expect(events[0]).toEqual({
      eventType: 1,
      eventName: 'ENTER',
      ctxId: 3,
      deltaTicks: 10,
      payload: 0x0800_0101,
      timestampTicks: 10,
    });
  });

  it.each<[string, Uint8Array, string[], number]>([
    ['seven stray bytes at the end', concat(enter(1), new Uint8Array(7).fill(0x20)), ['ENTER'], 7],
    ['one stray byte before an event', concat(new Uint8Array([0x20]), enter(1)), ['ENTER'], 1],
    ['a SYNC with its marker', slot({ type: 6, payload: marker }), ['SYNC'], 0],
    ['a SYNC without its marker', concat(slot({ type: 6, payload: 1 }), new Uint8Array(1)), [], 1],
    ['fillers of type 0', concat(slot({ type: 0, payload: 99 }), enter(2)), ['ENTER'], 0],
    ['type 15 and above', concat(new Uint8Array([15, 200]), enter(2)), ['ENTER'], 2],
    ['a frame magic with fewer than 12 bytes', new TextEncoder().encode('STFR'), [], 4],
  ])('%s', (_, bytes, names, skipped) => {
    const { events, stats } = parseStreamFallback(bytes);
    expect(events.map((e) => e.eventName)).toEqual(names);
    expect(stats).toEqual({ ...noStats, corruptBytesSkipped: skipped });
  });
});

describe('parseStreamFallback, framed', () => {
  it.each<[string, Uint8Array, boolean, Partial<typeof noStats>, number]>([
    ['an empty frame with CRC 0', frame(1, []), true, { framesReceived: 1, framesValid: 1 }, 0],
    [
      'an empty frame with CRC 1, checked',
      frame(1, [], { crc: 1 }),
      true,
      { framesReceived: 1, framesCrcError: 1, corruptBytesSkipped: 4 },
      1,
    ],
    [
      'an empty frame with CRC 1, unchecked',
      frame(1, [], { crc: 1 }),
      false,
      { framesReceived: 1, framesValid: 1 },
      0,
    ],
    [
      'a wrong CRC with checking off',
      frame(1, [enter(1), enter(2)], { crc: 7 }),
      false,
      { framesReceived: 1, framesValid: 1 },
      2,
    ],
    [
      'slots that are no events',
      frame(1, [slot({ type: 0 }), slot({ type: 200 }), enter(4)]),
      true,
      { framesReceived: 1, framesValid: 1 },
      1,
    ],
    [
      'a SYNC inside a frame, whatever its payload',
      frame(1, [slot({ type: 6, payload: 3 })]),
      true,
      { framesReceived: 1, framesValid: 1 },
      1,
    ],
    [
      'more slots promised than remain',
      concat(enter(1), frame(1, [enter(2)], { count: 3 })),
      true,
      { framesReceived: 1, corruptBytesSkipped: 20 },
      1,
    ],
    [
      'sequence 7 then 10',
      concat(frame(7, []), frame(10, [])),
      true,
      { framesReceived: 2, framesValid: 2, droppedFrames: 2 },
      0,
    ],
    [
      'sequence 65535 then 0',
      concat(frame(65535, []), frame(0, [])),
      true,
      { framesReceived: 2, framesValid: 2 },
      0,
    ],
    [
      'sequence 5 then 2',
      concat(frame(5, []), frame(2, [])),
      true,
      { framesReceived: 2, framesValid: 2, droppedFrames: 65532 },
      0,
    ],
  ])('%s', (_, bytes, verifyCrc, stats, eventCount) => {
    const result = parseStreamFallback(bytes, verifyCrc);
    expect(result.stats).toEqual({ ...noStats, ...stats });
    expect(result.events).toHaveLength(eventCount);
  });

  it('reads the bytes after a rejected magic again, as events or another frame', () => {
    // After the magic come seq 2, count 1 and CRC 1: read unframed, an EXIT event; then the
    // rejected frame's filler slot, then a valid frame.
    const rejected = frame(2, [slot({ type: 0 })], { crc: 1 });
    const { events, stats } = parseStreamFallback(concat(rejected, frame(3, [enter(5)])));
    expect(events.map((e) => [e.eventName, e.deltaTicks, e.payload])).toEqual([
      ['EXIT', 1, 1],
      ['ENTER', 5, 0],
    ]);
    expect(stats).toEqual({
      ...noStats,
      framesReceived: 2,
      framesValid: 1,
      framesCrcError: 1,
      corruptBytesSkipped: 4,
    });
  });

  it('ignores rejected frames when counting gaps', () => {
    const bytes = concat(frame(1, []), frame(2, [enter(1)], { crc: 9 }), frame(2, []));
    expect(parseStreamFallback(bytes).stats).toMatchObject({ droppedFrames: 0, framesValid: 2 });
  });
});
