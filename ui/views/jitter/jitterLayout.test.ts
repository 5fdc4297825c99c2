import { describe, expect, it } from 'vitest';

import { metricRecord } from '../../model/testing/snapshots';
import {
  boxPlot,
  bucketColumns,
  emptyHistogramHint,
  estimateText,
  hasBucketSamples,
  hexAddress,
  jitterScale,
  shownJitterRecord,
} from './jitterLayout';

const none = [0, 0, 0, 0, 0, 0, 0, 0];

describe('jitter scale and shown record', () => {
  it.each([
    ['the longest call', [100, 400, 250], 400],
    ['at least 1 when nothing was timed', [0, 0], 1],
    ['at least 1 without records', [], 1],
  ])('%s', (_name, maxima, scale) => {
    expect(jitterScale(maxima.map((maxCycles) => metricRecord({ maxCycles })))).toBe(scale);
  });

  it('falls back to the first record, and to none without records', () => {
    const [a, b] = [metricRecord({ fnAddress: 1 }), metricRecord({ fnAddress: 2 })];
    expect(shownJitterRecord([a, b], b)).toBe(b);
    expect(shownJitterRecord([a, b], null)).toBe(a);
    expect(shownJitterRecord([], null)).toBeNull();
  });
});

describe('box plot', () => {
  it('places whisker, σ box and ticks on the common scale', () => {
    const plot = boxPlot(
      metricRecord({
        minCycles: 50,
        maxCycles: 200,
        avgCycles: 100,
        stddevCycles: 70,
        buckets: [0, 0, 8, 2, 0, 0, 0, 0],
      }),
      400,
      'cycles',
      0,
    );
    expect(plot.whisker).toEqual({ left: 12.5, width: 37.5 });
    // avg - σ falls below the minimum and is clamped to it.
    expect(plot.sigma).toEqual({
      left: 12.5,
      width: 30,
      title: 'Approximate Avg ± σ: 50 c .. 170 c',
    });
    expect(plot.p50).toEqual({ left: 22.5, title: 'p50 estimate: 90 c' });
    expect(plot.p99).toEqual({ left: 47.5, title: 'p99 estimate: 190 c' });
  });

  it.each([
    ['no calls: whisker only', { callCount: 0, buckets: [0, 0, 3, 0, 0, 0, 0, 0] }, false, false],
    ['calls without samples: whisker only', { buckets: none }, false, false],
    ['one observation: ticks, no σ box', { buckets: [0, 1, 0, 0, 0, 0, 0, 0] }, false, true],
    ['two observations: everything', { buckets: [0, 1, 1, 0, 0, 0, 0, 0] }, true, true],
  ])('%s', (_name, overrides, sigma, ticks) => {
    const plot = boxPlot(metricRecord(overrides), 400, 'cycles', 0);
    expect(plot.sigma !== null).toBe(sigma);
    expect(plot.p50 !== null).toBe(ticks);
    expect(plot.p99 !== null).toBe(ticks);
  });

  it('keeps narrow spans visible and the no-time scale at 0', () => {
    const flat = boxPlot(
      metricRecord({ minCycles: 0, maxCycles: 0, avgCycles: 0, stddevCycles: 0 }),
      1,
      'cycles',
      0,
    );
    expect(flat.whisker).toEqual({ left: 0, width: 0.8 });
    expect(flat.sigma).toMatchObject({ left: 0, width: 1.2 });
  });
});

describe('histogram panel', () => {
  it('shares counts of the calls, including a saturated bucket', () => {
    const columns = bucketColumns(
      metricRecord({ callCount: 131070, buckets: [65535, 0, 65535, 0, 0, 0, 0, 0] }),
      'cycles',
      0,
    );
    expect(columns[0]).toMatchObject({ count: 65535, heightPercent: 100, share: '50.0%' });
    expect(columns[1]).toMatchObject({
      count: 0,
      heightPercent: 4,
      share: '0.0%',
      tableShare: '-',
    });
    expect(columns).toHaveLength(8);
  });

  it('reads "unavailable" for shares without calls', () => {
    const [first, second] = bucketColumns(
      metricRecord({ callCount: 0, buckets: [3, 0, 0, 0, 0, 0, 0, 0] }),
      'cycles',
      0,
    );
    expect(first).toMatchObject({ share: 'unavailable', tableShare: 'unavailable' });
    expect(second).toMatchObject({ share: 'unavailable', tableShare: '-' });
  });

  it.each([
    [{ callCount: 0, buckets: none }, 'No calls were recorded for this function.'],
    [
      { callCount: 4, buckets: none },
      'Histogram samples are unavailable; percentile and spread estimates cannot be calculated.',
    ],
  ])('hints at an empty histogram: %j', (overrides, hint) => {
    const record = metricRecord(overrides);
    expect(hasBucketSamples(record)).toBe(false);
    expect(emptyHistogramHint(record)).toBe(hint);
    expect(estimateText(record, 'p50Cycles', 'cycles', 0)).toBe('unavailable');
  });

  it('writes addresses as eight upper-case hex digits', () => {
    expect(hexAddress(0x8001a0)).toBe('0x008001A0');
    expect(hexAddress(0xfffffffe)).toBe('0xFFFFFFFE');
  });
});
