import { describe, expect, it } from 'vitest';
import { metricRecord } from '../../model/testing/snapshots';
import { compareWithStaticEstimates } from './compareWithStaticEstimates';

const clock = 16_000_000;
const measuredF = (maxCycles: number) => [metricRecord({ functionName: 'f', maxCycles })];
const estimateF = (cycles: number) => [{ functionName: 'f', cycles }];

describe('compareWithStaticEstimates', () => {
  it.each([
    [
      'within',
      measuredF(1000),
      estimateF(1200),
      clock,
      clock,
      0,
      false,
      { status: 'WITHIN ESTIMATE', headroom: 200, overrun: 0, severity: 'NONE' },
    ],
    [
      'equal is within',
      measuredF(1200),
      estimateF(1200),
      clock,
      clock,
      0,
      false,
      { status: 'WITHIN ESTIMATE', headroom: 0, overrun: 0, severity: 'NONE', percent: 0 },
    ],
    [
      'marginal overrun',
      measuredF(1250),
      estimateF(1200),
      clock,
      clock,
      100,
      false,
      { status: 'EXCEEDS ESTIMATE', headroom: -50, overrun: 50, severity: 'MARGINAL' },
    ],
    [
      'critical without allowance',
      measuredF(1250),
      estimateF(1200),
      clock,
      clock,
      0,
      false,
      { status: 'EXCEEDS ESTIMATE', severity: 'CRITICAL' },
    ],
    [
      'a fractional allowance counts as 0',
      measuredF(1250),
      estimateF(1200),
      clock,
      clock,
      100.5,
      false,
      { severity: 'CRITICAL' },
    ],
    [
      'a NaN allowance counts as 0',
      measuredF(1250),
      estimateF(1200),
      clock,
      clock,
      NaN,
      false,
      { severity: 'CRITICAL' },
    ],
    [
      'zero estimate has no percent',
      measuredF(0),
      estimateF(0),
      clock,
      clock,
      0,
      false,
      { status: 'WITHIN ESTIMATE', percent: null },
    ],
    [
      'capture clock 0',
      measuredF(10),
      estimateF(20),
      0,
      clock,
      0,
      false,
      { status: 'CLOCK REQUIRED', headroom: null, overrun: null, severity: null, percent: null },
    ],
    [
      'analysis clock unset',
      measuredF(10),
      estimateF(20),
      clock,
      NaN,
      0,
      true,
      { status: 'CLOCK REQUIRED' },
    ],
    [
      'build mismatch before clock mismatch',
      measuredF(10),
      estimateF(20),
      clock,
      48_000_000,
      0,
      true,
      { status: 'BUILD MISMATCH', headroom: null },
    ],
    [
      'clock mismatch',
      measuredF(10),
      estimateF(20),
      clock,
      48_000_000,
      0,
      false,
      { status: 'CLOCK MISMATCH' },
    ],
  ])('%s', (_name, records, estimates, captureHz, analysisHz, allowance, mismatch, expected) => {
    const [row] = compareWithStaticEstimates(
      records,
      estimates,
      captureHz,
      analysisHz,
      allowance,
      mismatch,
    );
    expect(row).toMatchObject(expected);
  });

  it('gives 16.67 % headroom for 1,000 against 1,200', () => {
    const [row] = compareWithStaticEstimates(measuredF(1000), estimateF(1200), clock, clock);
    expect(row?.percent?.toFixed(2)).toBe('16.67');
  });

  it('takes the highest maximum over caller sites with calls and orders measured names first', () => {
    const rows = compareWithStaticEstimates(
      [
        metricRecord({ functionName: 'idle', callCount: 0, maxCycles: 5 }),
        metricRecord({ functionName: 'g', maxCycles: 900 }),
        metricRecord({ functionName: 'g', callerSite: 2, maxCycles: 1300 }),
        metricRecord({ functionName: 'g', callerSite: 3, callCount: 0, maxCycles: 9999 }),
        metricRecord({ functionName: 'constructor', maxCycles: 3 }),
      ],
      [
        { functionName: 'only_estimate', cycles: 1 },
        { functionName: 'g', cycles: 2000 },
        { functionName: 'idle', cycles: 50 },
      ],
      clock,
      clock,
    );
    expect(rows.map((r) => [r.functionName, r.measured, r.estimate, r.status])).toEqual([
      ['g', 1300, 2000, 'WITHIN ESTIMATE'],
      ['constructor', 3, null, 'NO STATIC ESTIMATE'],
      ['only_estimate', null, 1, 'NO MEASUREMENT'],
      ['idle', null, 50, 'NO MEASUREMENT'],
    ]);
  });
});
