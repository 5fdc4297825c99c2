import { describe, expect, it } from 'vitest';

import { formatBucketLabel, formatCycles, formatCyclesAsTime } from './format';
import type { DisplayUnit } from './types';

// These tables run under en-US (LANG is pinned by the test command); the browser test repeats
// a few of them under de-DE to show that grouping follows the locale.
describe('formatCycles', () => {
  it.each<[number, DisplayUnit, number, string]>([
    [1234567, 'cycles', 64e6, '1,234,567 c'],
    [2.5, 'cycles', 0, '3 c'],
    [2.4, 'cycles', 0, '2 c'],
    [-0.4, 'cycles', 0, '0 c'],
    [1000, 'cycles', 0, '1,000 c'],
    [1000, 'us', 0, '1,000 c (time unavailable)'],
    [1000, 'ms', Number.NaN, '1,000 c (time unavailable)'],
    [1000, 'us', -5, '1,000 c (time unavailable)'],
    [6400, 'us', 64e6, '100.00 µs'],
    [64000, 'us', 64e6, '1,000 µs'],
    [64032, 'us', 64e6, '1,000.5 µs'],
    [63999, 'us', 64e6, '999.98 µs'],
    [640000, 'ms', 64e6, '10.000 ms'],
    [64000000, 'ms', 64e6, '1,000 ms'],
    [6403200, 'ms', 64e6, '100.1 ms'],
    [6399999, 'ms', 64e6, '100.000 ms'],
    [6399936, 'ms', 64e6, '99.999 ms'],
  ])('%s cycles in %s at %s Hz: %s', (cycles, unit, frequency, expected) => {
    expect(formatCycles(cycles, unit, frequency)).toBe(expected);
  });

  it('takes the cycle count to the nearest integer before converting', () => {
    expect(formatCyclesAsTime(63.5, 'us', 64e6)).toBe('1.00 µs');
    expect(formatCyclesAsTime(1234567, 'cycles', 64e6)).toBe('1,234,567 c');
  });
});

describe('formatBucketLabel', () => {
  it.each<[number, DisplayUnit, number, string]>([
    [0, 'us', 64e6, '0.00..0.23 µs'],
    [7, 'us', 64e6, '≥1,024 µs'],
    [3, 'cycles', 64e6, '256..1Kc'],
    [7, 'cycles', 0, '≥64Kc'],
    [8, 'us', 64e6, 'B8'],
    [8, 'cycles', 0, 'B8'],
    [-1, 'ms', 64e6, 'B-1'],
    [2, 'ms', 0, '64..255c (time unavailable)'],
    [6, 'us', 1e6, '16,384..65,535 µs'],
    [4, 'ms', 1e6, '1.024..4.095 ms'],
    [7, 'ms', 1e6, '≥65.536 ms'],
  ])('bucket %s in %s at %s Hz: %s', (index, unit, frequency, expected) => {
    expect(formatBucketLabel(index, unit, frequency)).toBe(expected);
  });
});
