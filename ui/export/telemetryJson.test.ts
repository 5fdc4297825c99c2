import { describe, expect, it } from 'vitest';
import { metricRecord, snapshotOf } from '../model/testing/snapshots';
import { buildTelemetryDocument, buildTelemetryJson, isValidTelemetryV1 } from './telemetryJson';
import { expectGolden } from './testing/golden';
import { reportSnapshot } from './testing/reportSnapshot';

describe('buildTelemetryJson', () => {
  it('writes the golden document for the hand-made snapshot', () => {
    expectGolden('telemetry.json', buildTelemetryJson(reportSnapshot()));
  });

  it.each([
    [2, false],
    [3, true],
    [4, true],
    [5, true],
  ])('a version-%d snapshot passes validation: %s', (version, valid) => {
    const dump = reportSnapshot({ version });
    if (valid) expect(() => buildTelemetryJson(dump)).not.toThrow();
    else {
      expect(() => buildTelemetryJson(dump)).toThrow(
        'Generated downstream telemetry JSON failed v1 schema validation',
      );
    }
  });

  it.each([
    ['0 with calls, then 40', [0, 40], 40],
    ['40, then 0', [40, 0], 0],
  ])('aggregate minimum: %s', (_name, minima, expected) => {
    const dump = snapshotOf(
      minima.map((minCycles, i) => metricRecord({ minCycles, callerSite: i })),
    );
    expect(buildTelemetryDocument(dump).functions[0]?.min_cycles).toBe(expected);
  });

  it('gives estimates by its own bucket rule and sorted callers without the root', () => {
    const dump = snapshotOf([
      metricRecord({
        callCount: 0,
        buckets: [3, 0, 0, 0, 0, 0, 0, 0],
        p50Cycles: 7,
        callerName: 'b',
        callerSite: 1,
      }),
      metricRecord({ buckets: [0, 0, 0, 0, 0, 0, 0, 0], callerName: 'Z', callerSite: 2 }),
      metricRecord({ callerName: '<root>', callerSite: 0 }),
    ]);
    const document = buildTelemetryDocument(dump);
    expect(document.records.map((r) => [r.p50_cycles, r.p99_cycles, r.stddev_cycles])).toEqual([
      [7, 190, 20],
      [null, null, null],
      [90, 190, 20],
    ]);
    expect(document.functions[0]?.callers).toEqual(['Z', 'b']);
    expect(document.header.session_id).toBe('0x1234ABCD');
  });
});

describe('isValidTelemetryV1', () => {
  const valid = buildTelemetryDocument(reportSnapshot());
  it.each([
    ['a list', []],
    ['another kind', { ...valid, kind: 'x' }],
    ['a header list', { ...valid, header: [] }],
    [
      'a lower-case short session id',
      { ...valid, header: { ...valid.header, session_id: '0xabc' } },
    ],
    ['a negative clock', { ...valid, header: { ...valid.header, frequency_hz: -1 } }],
    ['an unnamed function', { ...valid, functions: [{ ...valid.functions[0], function: '' }] }],
    [
      'seven buckets',
      { ...valid, records: [{ ...valid.records[0], buckets: [0, 0, 0, 0, 0, 0, 0] }] },
    ],
  ])('refuses %s', (_name, document) => {
    expect(isValidTelemetryV1(document)).toBe(false);
  });

  it('accepts addresses of either case', () => {
    expect(
      isValidTelemetryV1({ ...valid, header: { ...valid.header, session_id: '0x0000abcd' } }),
    ).toBe(true);
  });
});
