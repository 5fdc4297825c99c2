import { describe, expect, it } from 'vitest';

import { diffRecordEdges } from './diffRecordEdges';
import { edge } from './testing/comparedSnapshots';

const values = (avgCycles: number, maxCycles: number, totalCycles = 1000) => ({
  avgCycles,
  maxCycles,
  totalCycles,
});

describe('diffRecordEdges', () => {
  it.each([
    ['the same figures', values(100, 200), values(100, 200), 'UNCHANGED'],
    ['a higher average', values(100, 200), values(116, 200), 'REGRESSED'],
    ['average up, maximum down', values(100, 200), values(102, 140), 'REGRESSED'],
    ['both down', values(100, 200), values(90, 150), 'IMPROVED'],
    ['only the total changed', values(100, 200), values(100, 200, 5000), 'UNCHANGED'],
  ])('%s is %s', (_, before, after, status) => {
    const [diff] = diffRecordEdges([edge('f', 'main', before)], [edge('f', 'main', after)]);
    expect(diff?.status).toBe(status);
  });

  it('gives new and removed edges zero on the missing side and ±100 %', () => {
    const diffs = diffRecordEdges(
      [edge('gone', 'main', { callCount: 4, fnAddress: 0x10, ...values(50, 80, 200) })],
      [edge('fresh', 'isr', { callCount: 3, fnAddress: 0x20, ...values(60, 90, 180) })],
    );
    expect(diffs).toEqual([
      expect.objectContaining({
        key: 'gone::main',
        status: 'REMOVED',
        fnAddress: 0x10,
        baseCalls: 4,
        currCalls: 0,
        deltaCalls: -4,
        deltaTotalCycles: -200,
        pctTotalCycles: -100,
        pctAvgCycles: -100,
        pctMaxCycles: -100,
      }),
      expect.objectContaining({
        key: 'fresh::isr',
        status: 'NEW',
        fnAddress: 0x20,
        baseTotalCycles: 0,
        baseAvgCycles: 0,
        currTotalCycles: 180,
        pctTotalCycles: 100,
        pctAvgCycles: 100,
        pctMaxCycles: 100,
      }),
    ]);
  });

  it('takes the later of two records with one key and sorts by workload change, stably', () => {
    const diffs = diffRecordEdges(
      [
        edge('a', 'main', values(10, 10, 100)),
        edge('b', 'main', values(10, 10, 100)),
        edge('c', 'main', values(10, 10, 100)),
        edge('a', 'main', values(10, 10, 900)),
      ],
      [
        edge('a', 'main', values(10, 10, 1000)),
        edge('b', 'main', values(10, 10, 150)),
        edge('c', 'main', values(10, 10, 50)),
        edge('d', 'main', values(10, 10, 0)),
      ],
    );
    expect(diffs.map((d) => [d.key, d.deltaTotalCycles])).toEqual([
      ['a::main', 100],
      ['b::main', 50],
      ['c::main', -50],
      ['d::main', 0],
    ]);
    // A new edge with nothing measured is 0 % rather than growth from nothing.
    expect(diffs[3]?.pctTotalCycles).toBe(0);
  });
});
