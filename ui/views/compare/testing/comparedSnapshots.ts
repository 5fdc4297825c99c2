// Snapshots for comparison tests: a well-identified capture (valid CRC, metadata, session id,
// known clock) that a test changes where it looks.
import type { DumpParseResult, DumpRecord, ExtMetadata } from '../../../model';
import { metricRecord, snapshotOf } from '../../../model/testing/snapshots';

export const goodMetadata: ExtMetadata = {
  targetUuid: '00112233445566778899AABBCCDDEEFF',
  elfChecksum: 0xc0ffee,
  buildTimestamp: 1_700_000_000,
  gitCommit: 'abc1234',
  compilerFlags: '-O2 -g',
};

export function edge(functionName: string, callerName: string, values: Partial<DumpRecord> = {}) {
  return metricRecord({ functionName, callerName, ...values });
}

export function compared(
  records: DumpRecord[],
  header: Partial<DumpParseResult['header']> = {},
  crcValid = true,
): DumpParseResult {
  return snapshotOf(records, { extMetadata: goodMetadata, version: 5, ...header }, crcValid);
}
