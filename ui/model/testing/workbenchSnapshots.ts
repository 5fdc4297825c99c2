import type { DumpParseResult, DumpRecord, StreamParseResult } from '../types';
import { metricRecord, snapshotOf } from './snapshots';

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
