import { describe, expect, it } from 'vitest';

import type { SourceFrame } from '../../model';
import { metricRecord } from '../../model/testing/snapshots';
import { callSites, inlinedFramesLine } from './callSites';

const frame = (
  fn: string | null,
  file: string | null = null,
  line: number | null = null,
): SourceFrame => ({ function: fn, file, line, column: null });

describe('inlinedFramesLine', () => {
  it.each<[string, SourceFrame[] | undefined, string | null]>([
    ['no frames', undefined, null],
    ['one frame', [frame('main', 'main.c', 7)], null],
    [
      'three frames, innermost first',
      [
        frame('read_sensor', 'sensor.h', 12),
        frame('filter', 'filter.c', 40),
        frame('main', 'main.c', 7),
      ],
      'Inlined: read_sensor (sensor.h:12) ← filter (filter.c:40) ← main (main.c:7)',
    ],
    [
      'a nameless frame, a file without a line and a frame without a file',
      [frame(null, 'util.h', 3), frame('scale', 'scale.c'), frame('main')],
      'Inlined: <inline> (util.h:3) ← scale (scale.c) ← main',
    ],
  ])('%s', (_, frames, expected) => {
    expect(inlinedFramesLine(frames)).toBe(expected);
  });
});

describe('callSites', () => {
  it('lists the edges of the same address in snapshot order with their shares', () => {
    const fromMain = metricRecord({ callerName: 'main', totalCycles: 3_000, maxCycles: 900 });
    const fromIsr = metricRecord({ callerSite: 2, callerName: 'isr', totalCycles: 1_000 });
    const other = metricRecord({ fnAddress: 0x10, callerName: 'elsewhere' });
    const sites = callSites(fromIsr, [fromMain, other, fromIsr], 'cycles', 0);
    expect(sites.map((s) => [s.record.callerName, s.figures])).toEqual([
      ['main', 'Total: 3,000 c (75.0%) · Avg: 100 c · Max: 900 c'],
      ['isr', 'Total: 1,000 c (25.0%) · Avg: 100 c · Max: 200 c'],
    ]);
  });

  it('gives every edge a share of 0.0 % when they have no cycles at all', () => {
    const idle = metricRecord({ totalCycles: 0 });
    expect(callSites(idle, [idle, idle], 'cycles', 0)[1]?.figures).toMatch(/^Total: 0 c \(0\.0%\)/);
  });
});
