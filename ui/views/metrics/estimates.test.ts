import { describe, expect, it } from 'vitest';

import { formatEstimate, hasHistogramEstimate, type EstimateField } from './estimates';
import { metricRecord } from '../../model/testing/snapshots';

describe('histogram estimates', () => {
  it.each<[string, number, number[], EstimateField, string]>([
    ['no calls', 0, [0, 0, 5, 0, 0, 0, 0, 0], 'p99Cycles', 'unavailable'],
    ['calls but an empty histogram', 4, [0, 0, 0, 0, 0, 0, 0, 0], 'p99Cycles', 'unavailable'],
    ['calls but an empty histogram', 4, [0, 0, 0, 0, 0, 0, 0, 0], 'stddevCycles', 'unavailable'],
    ['one observation', 1, [0, 1, 0, 0, 0, 0, 0, 0], 'p50Cycles', '90 c'],
    ['one observation', 1, [0, 1, 0, 0, 0, 0, 0, 0], 'stddevCycles', 'unavailable'],
    ['two observations in two buckets', 2, [1, 0, 0, 0, 0, 0, 0, 1], 'stddevCycles', '20 c'],
  ])('%s: %s calls, %j, %s -> %s', (_name, callCount, buckets, field, text) => {
    const record = metricRecord({ callCount, buckets });
    expect(hasHistogramEstimate(record, field)).toBe(text !== 'unavailable');
    expect(formatEstimate(record, field, 'cycles', 0)).toBe(text);
  });

  it('formats with the unit and clock', () => {
    expect(formatEstimate(metricRecord({ p99Cycles: 6400 }), 'p99Cycles', 'us', 64e6)).toBe(
      '100.00 µs',
    );
  });
});
