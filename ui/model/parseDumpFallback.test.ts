import { describe, expect, it } from 'vitest';

import { parseDumpFallback } from './parseDumpFallback';
import { buildProf, buildProfBlock, type ProfSpec } from './testing/buildProf';

const tooShort = 'Dump file is smaller than minimum binary packet size';

function failure(bytes: Uint8Array, salvage = false): string {
  try {
    parseDumpFallback(bytes, salvage);
  } catch (e) {
    return (e as Error).message;
  }
  return 'decoded';
}

function withByte(bytes: Uint8Array, at: number, value: number): Uint8Array {
  const copy = bytes.slice();
  copy[at] = value;
  return copy;
}

const record = {
  fnAddress: 0x08000a41,
  callerSite: 0x08000123,
  callCount: 4,
  totalCycles: 90n,
  minCycles: 10,
  maxCycles: 40,
  buckets: [1, 3, 0, 0, 0, 0, 0, 0],
};
const v5: ProfSpec = {
  frequency: 64_000_000,
  droppedFunctions: 1,
  stackOverflows: 2,
  unmatchedExits: 3,
  staleFrames: 4,
  contextOverflows: 5,
  timeMode: 1,
  probeOverhead: 6,
  nestedOverhead: 7,
  sessionId: 0xdeadbeef,
  records: [record],
};

describe('parseDumpFallback refuses what it cannot read', () => {
  const prof = (version: number, length: number) =>
    buildProfBlock({ version, recordCount: 0 }).slice(0, length);
  it.each<[string, Uint8Array, boolean, string]>([
    ['a buffer below 6 bytes', new Uint8Array([0x50, 0x52, 0x4f, 0x46]), true, tooShort],
    ['a header cut short', prof(2, 6), true, tooShort],
    ['a version-5 header without its trailer', prof(5, 35), true, tooShort],
    [
      '19 bytes beginning with CRSH',
      new TextEncoder().encode('CRSH'.padEnd(19, '\0')),
      false,
      'Invalid magic signature (expected b"PROF")',
    ],
    [
      'another magic',
      new TextEncoder().encode('PRO5\x05\0'.padEnd(40, '\0')),
      false,
      'Invalid magic signature (expected b"PROF")',
    ],
    ['version 1', withByte(prof(2, 20), 4, 1), false, 'Unsupported PROF-BIN protocol version: 1'],
    ['version 6', withByte(prof(5, 36), 4, 6), false, 'Unsupported PROF-BIN protocol version: 6'],
    [
      'a metadata block cut short',
      buildProfBlock({ metadata: {} }).slice(0, 131),
      true,
      'Dump file is truncated inside extended metadata block',
    ],
    [
      'a crash header with nothing behind it',
      buildProf({ crash: {} }).slice(0, 20),
      true,
      tooShort,
    ],
    ['a crash header declaring 5 bytes', buildProf({ crash: { payloadLen: 5 } }), true, tooShort],
    [
      'a record area cut short',
      buildProf(v5).slice(0, 60),
      false,
      'Truncated binary dump: expected 84 bytes, got 60 bytes',
    ],
    [
      'the largest count in a metadata-only block',
      buildProfBlock({ metadata: {}, recordCount: 65535 }),
      false,
      'Truncated binary dump: expected 3145812 bytes, got 132 bytes',
    ],
  ])('%s', (_, bytes, salvage, message) => {
    expect(failure(bytes, salvage)).toBe(message);
  });

  it('names checksums in upper-case hexadecimal without leading zeros', () => {
    expect(failure(buildProf({ ...v5, trailerCrc32: 0x12345678 }))).toMatch(
      /^CRC-32 checksum mismatch: calculated 0x[1-9A-F][0-9A-F]*, expected 0x12345678$/,
    );
    // This header's CRC-32 happens to have leading zero digits.
    const crash = { reasonCode: 3, timestamp: 5669, headerCrc32: 0xabc };
    expect(failure(buildProf({ crash, records: [] }))).toBe(
      'CRSH header CRC-32 mismatch: calculated 0x9B6D2, expected 0xABC',
    );
  });
});

describe('parseDumpFallback decodes', () => {
  it('every header field and the derived record fields of version 5', () => {
    const dump = parseDumpFallback(buildProf(v5));
    expect(dump.header).toEqual({
      version: 5,
      recordCount: 1,
      frequency: 64_000_000,
      droppedFunctions: 1,
      stackOverflows: 2,
      unmatchedExits: 3,
      staleFrames: 4,
      contextOverflows: 5,
      timeMode: 1,
      timeModeName: 'active',
      headerFlags: 0,
      headerSize: 32,
      probeOverhead: 6,
      nestedOverhead: 7,
      sessionId: 0xdeadbeef,
      extMetadata: null,
      crashInfo: null,
    });
    expect(dump.records).toEqual([
      {
        fnAddress: 0x08000a41,
        callerSite: 0x08000123,
        functionName: '0x08000A41',
        callerName: '0x08000123',
        sourceLocation: '??:0',
        callCount: 4,
        totalCycles: 90,
        minCycles: 10,
        maxCycles: 40,
        avgCycles: 22.5,
        jitterCycles: 30,
        stddevCycles: 9,
        p50Cycles: 24,
        p99Cycles: 40,
        buckets: [1, 3, 0, 0, 0, 0, 0, 0],
      },
    ]);
    expect(dump.crcValid).toBe(true);
  });

  it.each([
    [2, 16, { unmatchedExits: 0, timeMode: 0, headerFlags: 0, probeOverhead: 0, sessionId: 0 }],
    [3, 24, { unmatchedExits: 3, timeMode: 1, headerFlags: 1, probeOverhead: 0, sessionId: 0 }],
    [4, 28, { unmatchedExits: 3, timeMode: 1, headerFlags: 1, probeOverhead: 6, sessionId: 0 }],
  ])(
    'version %s with only the fields it has, and no metadata block whatever its flags',
    (version, size, fields) => {
      const dump = parseDumpFallback(buildProf({ ...v5, version, headerFlags: 1 }));
      expect(dump.header).toMatchObject({
        version,
        headerSize: size,
        extMetadata: null,
        ...fields,
      });
      expect(dump.records[0]).toMatchObject({
        callerSite: 0,
        callerName: '<root>',
        buckets: [0, 0, 0, 0, 0, 0, 0, 0],
        p50Cycles: 10,
        p99Cycles: 10,
        stddevCycles: 0,
      });
    },
  );

  it('the metadata block, with text fields up to their first NUL', () => {
    const uuid = Array.from({ length: 16 }, (_, i) => i * 17);
    const full = 'a'.repeat(40);
    const dump = parseDumpFallback(
      buildProf({
        metadata: {
          targetUuid: uuid,
          elfChecksum: 7,
          buildTimestamp: 9,
          gitCommit: full,
          compilerFlags: '-O2\0-g',
        },
      }),
    );
    expect(dump.header.headerSize).toBe(128);
    expect(dump.header.extMetadata).toEqual({
      targetUuid: '00112233445566778899AABBCCDDEEFF',
      elfChecksum: 7,
      buildTimestamp: 9,
      gitCommit: full,
      compilerFlags: '-O2',
    });
    const empty = parseDumpFallback(buildProf({ metadata: { gitCommit: '\0abc' } }));
    expect(empty.header.extMetadata?.gitCommit).toBe('');
  });

  it('text bytes one character per byte, where the native decoder substitutes U+FFFD', () => {
    const dump = parseDumpFallback(
      buildProf({ metadata: { gitCommit: new Uint8Array([0x63, 0xe9]) } }),
    );
    expect(dump.header.extMetadata?.gitCommit).toBe('cé');
  });

  it('a metadata-only block of exactly 132 bytes', () => {
    const dump = parseDumpFallback(buildProfBlock({ metadata: {} }));
    expect(dump.header.headerSize).toBe(128);
    expect(dump.records).toEqual([]);
    expect(dump.crcValid).toBe(true);
  });

  it('the crash header, naming unknown reasons by their code', () => {
    const crash = { reasonCode: 1, timestamp: 77 };
    const bytes = buildProf({ ...v5, crash });
    expect(parseDumpFallback(bytes).header.crashInfo).toEqual({
      reasonCode: 1,
      reasonName: 'HARDFAULT',
      timestamp: 77,
      payloadLen: bytes.length - 20,
      headerCrc32: new DataView(bytes.buffer).getUint32(16, true),
    });
    const unknown = buildProf({ ...v5, crash: { reasonCode: 42 } });
    expect(parseDumpFallback(unknown).header.crashInfo?.reasonName).toBe('UNKNOWN(42)');
    const odd = buildProf({ ...v5, timeMode: 9 });
    expect(parseDumpFallback(odd).header.timeModeName).toBe('unknown(9)');
  });

  it('only the declared payload after a crash header, and what is there when it declares more', () => {
    const block = buildProfBlock(v5);
    const longer = buildProf({ ...v5, crash: { payloadLen: 1000 } });
    expect(parseDumpFallback(longer).records).toHaveLength(1);
    const padded = new Uint8Array(longer.length + 10);
    padded.set(buildProf({ ...v5, crash: {} }));
    expect(parseDumpFallback(padded).crcValid).toBe(true);
    const clipped = buildProf({ ...v5, crash: { payloadLen: block.length - 8 } });
    expect(failure(clipped)).toBe(
      `Truncated binary dump: expected 84 bytes, got ${block.length - 8} bytes`,
    );
  });

  it('with salvage: a wrong crash-header CRC, a missing trailer, a record cut in the middle', () => {
    const crashed = parseDumpFallback(buildProf({ ...v5, crash: { headerCrc32: 5 } }), true);
    expect(crashed.header.crashInfo?.headerCrc32).toBe(5);
    expect(crashed.crcValid).toBe(true);

    const three = buildProf({ ...v5, records: [record, record, record] });
    const noTrailer = parseDumpFallback(three.slice(0, three.length - 4), true);
    expect(noTrailer).toMatchObject({ trailerCrc32: 0, crcValid: false });
    expect(noTrailer.records).toHaveLength(3);

    const cut = parseDumpFallback(three.slice(0, 32 + 48 + 30), true);
    expect(cut.records).toHaveLength(1);
    expect(cut.header.recordCount).toBe(3);
    expect(cut.crcValid).toBe(false);
  });

  it('a flipped bit strictly as a CRC failure, with salvage as crcValid false', () => {
    const bytes = buildProf(v5);
    const flipped = withByte(bytes, 40, (bytes[40] ?? 0) ^ 0x10);
    expect(failure(flipped)).toMatch(/^CRC-32 checksum mismatch/);
    expect(parseDumpFallback(flipped, true).crcValid).toBe(false);
  });

  it('zero calls as average 0 and a maximum below the minimum as jitter 0', () => {
    const dump = parseDumpFallback(
      buildProf({ records: [{ callCount: 0, totalCycles: 5n, minCycles: 9, maxCycles: 3 }] }),
    );
    expect(dump.records[0]).toMatchObject({ avgCycles: 0, jitterCycles: 0 });
  });

  it('64-bit totals as the nearest float64', () => {
    const dump = parseDumpFallback(
      buildProf({ records: [{ callCount: 3, totalCycles: 2n ** 64n - 1n }] }),
    );
    expect(dump.records[0]).toMatchObject({ totalCycles: 2 ** 64, avgCycles: 2 ** 64 / 3 });
  });

  it('from a view into a larger buffer', () => {
    const bytes = buildProf(v5);
    const outer = new Uint8Array(bytes.length + 11);
    outer.set(bytes, 11);
    expect(parseDumpFallback(outer.subarray(11))).toEqual(parseDumpFallback(bytes));
  });
});
