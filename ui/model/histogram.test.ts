import { describe, expect, it } from 'vitest';

import { estimatePercentileCycles, estimateStddevCycles } from './histogram';

const only = (bucket: number, count: number) => {
  const b = [0, 0, 0, 0, 0, 0, 0, 0];
  b[bucket] = count;
  return b;
};
const spread = (counts: Record<number, number>) => {
  const b = [0, 0, 0, 0, 0, 0, 0, 0];
  for (const [i, c] of Object.entries(counts)) b[Number(i)] = c;
  return b;
};

describe('estimatePercentileCycles', () => {
  it.each([
    ['interpolates inside one bucket', only(0, 10), 2, 12, 50, 7],
    ['rounds to the nearest integer', only(0, 10), 2, 12, 99, 12],
    ['takes the first bucket reaching the target', spread({ 2: 1, 4: 1 }), 100, 2000, 50, 255],
    ['interpolates in a later bucket', spread({ 2: 1, 4: 1 }), 100, 2000, 99, 1980],
    ['uses the observed range when saturated', spread({ 1: 65535, 3: 4 }), 10, 21, 50, 16],
    ['gives minCycles when max equals min', only(5, 9), 40, 40, 99, 40],
    ['gives minCycles when max is below min', only(5, 9), 40, 30, 99, 40],
    ['gives minCycles without counts', only(0, 0), 5, 50, 50, 5],
    ['clamps a bucket wholly below the range to minCycles', only(0, 5), 100, 200, 50, 100],
    ['estimates from a single call', only(1, 1), 20, 60, 50, 40],
    [
      'reaches into the open top bucket up to maxCycles',
      only(7, 4),
      70000,
      4294967295,
      100,
      4294967295,
    ],
    ['clamps the percentage above 100', only(0, 10), 2, 12, 250, 12],
    ['counts a non-finite percentage as 0', only(0, 10), 2, 12, Number.NaN, 2],
    ['treats a missing count as 0', [0, 4], 16, 64, 50, 40],
  ])('%s', (_, buckets, min, max, p, expected) => {
    expect(estimatePercentileCycles(buckets, min, max, p)).toBe(expected);
  });
});

describe('estimateStddevCycles', () => {
  it.each([
    ['weights bucket midpoints and inner variance', only(0, 10), 2, 12, 7, 3],
    ['spans two buckets', spread({ 2: 1, 4: 1 }), 100, 2000, 1000, 697],
    ['falls back to the uniform spread when saturated', only(3, 65535), 10, 21, 15, 3],
    ['falls back when a bucket lies outside the range', only(0, 5), 100, 200, 150, 29],
    ['falls back when the average is below the range', only(1, 3), 5, 50, 0, 13],
    ['falls back when the average is not finite', only(1, 3), 5, 50, Number.NaN, 13],
    ['is 0 for a single call', only(1, 1), 20, 60, 40, 0],
    ['is 0 when max equals min', only(1, 9), 20, 20, 20, 0],
    [
      'stays finite across the whole 32-bit range',
      spread({ 0: 2, 7: 2 }),
      0,
      4294967295,
      1e9,
      1386198962,
    ],
  ])('%s', (_, buckets, min, max, avg, expected) => {
    expect(estimateStddevCycles(buckets, min, max, avg)).toBe(expected);
  });
});
