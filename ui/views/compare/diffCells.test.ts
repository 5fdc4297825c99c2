import { describe, expect, it } from 'vitest';

import { diffRecordEdges } from './diffRecordEdges';
import { deltaCell, diffCells, percentCell } from './diffCells';
import { edge } from './testing/comparedSnapshots';

describe('comparison cells', () => {
  it.each([
    [16, '+16.00%', 'up'],
    [-12.345, '-12.35%', 'down'],
    [100, '+100.00%', 'up'],
    [-100, '-100.00%', 'down'],
    // Changes that round away read as no change: never "-0.00%", never coloured.
    [-0.004, '+0.00%', null],
    [0.004, '+0.00%', null],
    [-0, '+0.00%', null],
    [0, '+0.00%', null],
    [-0.005001, '-0.01%', 'down'],
  ])('%d %% reads %s', (percent, text, tone) => {
    expect(percentCell(percent)).toEqual({ text, tone });
  });

  it.each([
    [300, 'cycles', 0, '+300 c', 'up'],
    [-1500, 'cycles', 0, '-1,500 c', 'down'],
    [-0.4, 'cycles', 0, '+0 c', null],
    [0.6, 'cycles', 0, '+1 c', 'up'],
    [640, 'us', 64_000_000, '+10.00 µs', 'up'],
    [640, 'us', 0, '+640 c (time unavailable)', 'up'],
  ] as const)('a change of %d cycles in %s at %d Hz reads %s', (cycles, unit, hz, text, tone) => {
    expect(deltaCell(cycles, unit, hz)).toEqual({ text, tone });
  });

  it('reads each side at its own clock and changes in cycles when the clocks differ', () => {
    const [diff] = diffRecordEdges(
      [edge('f', 'main', { totalCycles: 4800, avgCycles: 480, maxCycles: 960 })],
      [edge('f', 'main', { totalCycles: 16_800, avgCycles: 1680, maxCycles: 1680 })],
    );
    if (!diff) throw new Error('no diff');
    const texts = (base: number, current: number) =>
      diffCells(diff, { unit: 'us', baseFrequency: base, currentFrequency: current }).map(
        (cell) => cell.text,
      );
    expect(texts(48_000_000, 168_000_000)).toEqual([
      'REGRESSED',
      'f',
      'main',
      '100.00 µs',
      '100.00 µs',
      '+12,000 c (time unavailable)',
      '+250.00%',
      '10.00 µs',
      '10.00 µs',
      '+1,200 c (time unavailable)',
      '+250.00%',
      '20.00 µs',
      '10.00 µs',
      '+720 c (time unavailable)',
      '+75.00%',
    ]);
    expect(texts(48_000_000, 48_000_000)[5]).toBe('+250.00 µs');
  });
});
