import type { DumpParseResult, DumpRecord, StreamParseResult } from '../types';

// One caller edge with plain values; tests override what they look at.
export function metricRecord(overrides: Partial<DumpRecord> = {}): DumpRecord {
  return {
    fnAddress: 0x08001000,
    callerSite: 0x08000200,
    functionName: 'task_run',
    callerName: 'main',
    sourceLocation: 'src/task.c:10',
    callCount: 10,
    totalCycles: 1000,
    minCycles: 50,
    maxCycles: 200,
    avgCycles: 100,
    jitterCycles: 150,
    stddevCycles: 20,
    p50Cycles: 90,
    p99Cycles: 190,
    buckets: [0, 0, 10, 0, 0, 0, 0, 0],
    ...overrides,
  };
}

export function snapshotOf(
  records: DumpRecord[],
  header: Partial<DumpParseResult['header']> = {},
  crcValid = true,
): DumpParseResult {
  return {
    header: {
      version: 4,
      recordCount: records.length,
      frequency: 64_000_000,
      droppedFunctions: 0,
      stackOverflows: 0,
      unmatchedExits: 0,
      staleFrames: 0,
      contextOverflows: 0,
      timeMode: 0,
      timeModeName: 'wall',
      headerFlags: 0,
      headerSize: 28,
      probeOverhead: 0,
      nestedOverhead: 0,
      sessionId: 0x1234abcd,
      extMetadata: null,
      crashInfo: null,
      ...header,
    },
    records,
    trailerCrc32: 0xdeadbeef,
    crcValid,
  };
}

// A large snapshot's records: varied names, callers, addresses and values, the same every run.
export function syntheticRecords(count: number): DumpRecord[] {
  let seed = 0x2545f491;
  const next = () => {
    seed ^= seed << 13;
    seed ^= seed >>> 17;
    seed ^= seed << 5;
    return seed >>> 0;
  };
  return Array.from({ length: count }, (_, i) => {
    const calls = 1 + (next() % 5000);
    const min = 10 + (next() % 400);
    const max = min + (next() % 90_000);
    const avg = Math.round((min + max) / 2);
    return {
      fnAddress: 0x08000000 + (i >> 2) * 0x40,
      callerSite: 0x08100000 + i * 4,
      functionName: `module_${i % 97}_fn_${i >> 2}`,
      callerName: `caller_${next() % 500}`,
      sourceLocation: `src/module_${i % 97}.c:${1 + (next() % 900)}`,
      callCount: calls,
      totalCycles: calls * avg,
      minCycles: min,
      maxCycles: max,
      avgCycles: avg,
      jitterCycles: max - min,
      stddevCycles: Math.round((max - min) / 4),
      p50Cycles: avg,
      p99Cycles: Math.round(max * 0.95),
      buckets: Array.from({ length: 8 }, () => next() % 300),
      budgetCycles: i % 3 === 0 ? 40_000 : undefined,
    };
  });
}

// Small decoded snapshots for tests of the workbench: only the fields the workbench reads are
// meaningful; each call returns a new object, since identity is what the session compares.
export function makeDump(
  options: {
    sessionId?: number;
    frequency?: number;
    records?: number;
    crcValid?: boolean;
  } = {},
): DumpParseResult {
  const count = options.records ?? 2;
  const records = Array.from({ length: count }, (_, i) => makeRecord(0x08001000 + i * 0x100, i));
  const dump = snapshotOf(
    records,
    {
      version: 5,
      frequency: options.frequency ?? 64_000_000,
      headerSize: 32,
      sessionId: options.sessionId ?? 0xabc,
    },
    options.crcValid ?? true,
  );
  return { ...dump, trailerCrc32: 0 };
}

function makeRecord(address: number, index: number): DumpRecord {
  return metricRecord({
    fnAddress: address,
    callerSite: 0,
    functionName: `fn_${index}`,
    callerName: 'root',
    sourceLocation: '',
    callCount: 10 + index,
  });
}

export function makeStream(): StreamParseResult {
  return {
    events: [],
    stats: {
      framesReceived: 0,
      framesValid: 0,
      framesCrcError: 0,
      droppedFrames: 0,
      corruptBytesSkipped: 0,
    },
  };
}
