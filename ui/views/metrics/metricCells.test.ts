import { describe, expect, it } from 'vitest';

import { budgetBadge, sparklineBars } from './metricCells';
import { metricRecord } from '../../model/testing/snapshots';

describe('sparkline', () => {
  it.each<[string, number[], number[], boolean[]]>([
    [
      'an empty histogram',
      [0, 0, 0, 0, 0, 0, 0, 0],
      [6, 6, 6, 6, 6, 6, 6, 6],
      Array(8).fill(false),
    ],
    [
      'small buckets are raised to 18 %',
      [1, 200, 0, 100, 3, 0, 0, 199],
      [18, 100, 6, 50, 18, 6, 6, 100],
      [true, true, false, true, true, false, false, true],
    ],
    [
      'one count',
      [0, 0, 0, 1, 0, 0, 0, 0],
      [6, 6, 6, 100, 6, 6, 6, 6],
      [false, false, false, true, false, false, false, false],
    ],
  ])('%s', (_name, buckets, heights, active) => {
    const bars = sparklineBars(buckets);
    expect(bars.map((b) => b.heightPercent)).toEqual(heights);
    expect(bars.map((b) => b.active)).toEqual(active);
  });
});

describe('budget badge', () => {
  it.each<[string, Parameters<typeof metricRecord>[0], string, string]>([
    ['over its budget', { budgetCycles: 1000, maxCycles: 1200 }, 'BREACH (1x > 1,000 c)', 'danger'],
    [
      'firmware breaches, no budget',
      { slaBreaches: 3, maxCycles: 1200 },
      'BREACH (3x > 1,200 c)',
      'danger',
    ],
    [
      'firmware breaches within a budget',
      { slaBreaches: 2, budgetCycles: 5000 },
      'BREACH (2x > 5,000 c)',
      'danger',
    ],
    ['at its budget', { budgetCycles: 200, maxCycles: 200 }, 'OK ≤200 c', 'ok'],
    ['a budget of 0 is none', { budgetCycles: 0, maxCycles: 200 }, 'NO BUDGET', 'neutral'],
    ['no budget', {}, 'NO BUDGET', 'neutral'],
  ])('%s', (_name, overrides, text, tone) => {
    expect(budgetBadge(metricRecord(overrides), 'cycles', 0)).toEqual({ text, tone });
  });
});
