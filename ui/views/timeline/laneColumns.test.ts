import { describe, expect, it } from 'vitest';

import { seededRandom } from '../../model/testing/random';
import { buildLaneColumns, forEachOverlapping } from './laneColumns';
import { spanColumnsOf, type SpanSpec } from './testing/spans';

function overlapping(specs: readonly SpanSpec[], from: number, to: number): number[] {
  const spans = spanColumnsOf(specs);
  const columns = buildLaneColumns(spans, Uint32Array.from(specs.keys()));
  const found: number[] = [];
  forEachOverlapping(columns, from, to, (i) => found.push(columns.spanIndex[i] ?? -1));
  return found;
}

describe('forEachOverlapping', () => {
  it('finds a long span that began long before the window among many short ones', () => {
    const specs: SpanSpec[] = [{ startTicks: 0, endTicks: 10_000 }];
    for (let t = 0; t < 10_000; t += 10) specs.push({ startTicks: t, endTicks: t + 5 });
    expect(overlapping(specs, 9_000, 9_012)).toEqual([0, 901, 902]);
  });

  it.each([
    ['an empty lane', [], 0, 100, []],
    [
      'touching ends count',
      [
        [0, 10],
        [20, 30],
      ],
      10,
      20,
      [0, 1],
    ],
    [
      'a window between spans',
      [
        [0, 10],
        [20, 30],
      ],
      11,
      19,
      [],
    ],
    [
      'equal starts in emission order',
      [
        [5, 9],
        [5, 6],
        [1, 2],
      ],
      5,
      5,
      [0, 1],
    ],
  ] as const)('%s', (_, pairs, from, to, expected) => {
    const specs = pairs.map(([startTicks, endTicks]) => ({ startTicks, endTicks }));
    expect(overlapping(specs, from, to)).toEqual(expected);
  });

  it('agrees with a scan of every span, in start order, on random lanes', () => {
    const random = seededRandom(21);
    for (let round = 0; round < 40; round++) {
      const specs = Array.from({ length: random.int(300) }, () => {
        const startTicks = random.int(5_000);
        const long = random.next() < 0.05;
        return { startTicks, endTicks: startTicks + random.int(long ? 4_000 : 40) };
      });
      const from = random.int(5_000);
      const to = from + random.int(500);
      const expected = specs
        .map((s, index) => ({ s, index }))
        .filter(({ s }) => s.startTicks <= to && s.endTicks >= from)
        .sort((a, b) => a.s.startTicks - b.s.startTicks || a.index - b.index)
        .map(({ index }) => index);
      expect(overlapping(specs, from, to)).toEqual(expected);
    }
  });
});
