import { describe, expect, it } from 'vitest';

import { crc32 } from './crc32';
import { encodeProfV5, maxProfRecords } from './encodeProfV5';
import { parseDumpFallback } from './parseDumpFallback';
import { buildProf } from './testing/buildProf';
import type { DumpParseResult, DumpRecord } from './types';

const first = (dump: DumpParseResult): DumpRecord => {
  const [r] = dump.records;
  if (!r) throw new Error('no record');
  return r;
};

const record = {
  fnAddress: 0x0800_0101,
  callerSite: 0x0800_0455,
  callCount: 12,
  totalCycles: 6000n,
  minCycles: 300,
  maxCycles: 900,
  buckets: [0, 0, 0, 10, 2, 0, 0, 0],
};

describe('encodeProfV5', () => {
  it('writes a snapshot without records as header and CRC-32: 36 bytes', () => {
    const bytes = encodeProfV5(parseDumpFallback(buildProf({ records: [] })));
    expect(bytes).toHaveLength(36);
    expect(new DataView(bytes.buffer).getUint32(32, true)).toBe(crc32(bytes.subarray(0, 32)));
    expect(parseDumpFallback(bytes)).toMatchObject({ records: [], crcValid: true });
  });

  it('gives back a version-5 snapshot without its crash header and metadata block', () => {
    const source = parseDumpFallback(
      buildProf({
        frequency: 168e6,
        droppedFunctions: 1,
        stackOverflows: 2,
        unmatchedExits: 3,
        staleFrames: 4,
        contextOverflows: 5,
        timeMode: 1,
        probeOverhead: 6,
        nestedOverhead: 7,
        sessionId: 0xcafef00d,
        metadata: { gitCommit: 'abc' },
        crash: { reasonCode: 2 },
        records: [record, { ...record, callerSite: 0, totalCycles: 2n ** 40n }],
      }),
    );
    const again = parseDumpFallback(encodeProfV5(source));
    expect(again).toEqual({
      ...source,
      header: {
        ...source.header,
        headerFlags: 0,
        headerSize: 32,
        extMetadata: null,
        crashInfo: null,
      },
      trailerCrc32: again.trailerCrc32,
    });
    expect(again.crcValid).toBe(true);
  });

  it('writes a version-2 snapshot as version 5 with empty caller sites and histograms', () => {
    const source = parseDumpFallback(buildProf({ version: 2, frequency: 8e6, records: [record] }));
    const again = parseDumpFallback(encodeProfV5(source));
    expect(again.header).toMatchObject({
      version: 5,
      frequency: 8e6,
      unmatchedExits: 0,
      timeMode: 0,
      sessionId: 0,
    });
    expect(again.records).toEqual(source.records);
    expect(again.records[0]).toMatchObject({ callerSite: 0, buckets: [0, 0, 0, 0, 0, 0, 0, 0] });
  });

  it('counts the records a salvaged snapshot holds, not the ones it declared', () => {
    const five = buildProf({ records: [record, record, record, record, record] });
    const salvaged = parseDumpFallback(five.subarray(0, 32 + 48 * 3 + 7), true);
    expect(salvaged.header.recordCount).toBe(5);
    const again = parseDumpFallback(encodeProfV5(salvaged));
    expect(again.header.recordCount).toBe(3);
    expect(again.records).toEqual(salvaged.records);
  });

  it('stores each value modulo the width of its field', () => {
    const source = parseDumpFallback(buildProf({ records: [record] }));
    const wide: DumpParseResult = {
      ...source,
      header: {
        ...source.header,
        frequency: 2 ** 32 + 5,
        droppedFunctions: 65536 + 9,
        timeMode: 257,
        sessionId: -1,
      },
      records: [
        {
          ...first(source),
          fnAddress: 2 ** 32 + 0x41,
          callCount: 2 ** 33 + 3,
          totalCycles: 2 ** 64 + 2 ** 12,
          minCycles: 12.4,
          maxCycles: 12.5,
          buckets: [65536 + 4, 1, 2],
        } as DumpRecord,
      ],
    };
    const again = parseDumpFallback(encodeProfV5(wide));
    expect(again.header).toMatchObject({
      frequency: 5,
      droppedFunctions: 9,
      timeMode: 1,
      sessionId: 0xffffffff,
    });
    expect(again.records[0]).toMatchObject({
      fnAddress: 0x41,
      callCount: 3,
      totalCycles: 2 ** 12,
      minCycles: 12,
      maxCycles: 13,
      buckets: [4, 1, 2, 0, 0, 0, 0, 0],
    });
  });

  it('refuses more records than the header can count instead of writing an unreadable file', () => {
    const source = parseDumpFallback(buildProf({ records: [record] }));
    const many = {
      ...source,
      records: new Array<DumpRecord>(maxProfRecords + 1).fill(first(source)),
    };
    expect(() => encodeProfV5(many)).toThrow(
      'A PROF snapshot holds at most 65535 records; this one has 65536.',
    );
    const most = encodeProfV5({ ...many, records: many.records.slice(1) });
    expect(parseDumpFallback(most).records).toHaveLength(maxProfRecords);
  }, 30_000);
});
