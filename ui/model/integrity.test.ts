import { describe, expect, it } from 'vitest';

import { summarizeSnapshotIntegrity } from './integrity';
import { parseDumpFallback } from './parseDumpFallback';
import { buildProf } from './testing/buildProf';
import type { DumpParseResult } from './types';

const verified = 'Snapshot payload CRC verified.';
const failed = 'Snapshot payload CRC failed or is unavailable.';
const matches =
  'Recovered record count matches the declared count; overall completeness is unknown.';
const exceeds = 'Recovered record count exceeds the declared count; completeness is unknown.';
const salvage =
  'Salvage mode was enabled when this snapshot was parsed; some checks may have been bypassed.';

const fiveRecords = buildProf({
  records: [1, 2, 3, 4, 5].map((fnAddress) => ({ fnAddress })),
});
const valid = parseDumpFallback(fiveRecords);
// Cut inside the fourth record: three records survive, the trailer is lost.
const threeOfFive = parseDumpFallback(fiveRecords.subarray(0, 32 + 48 * 3 + 20), true);
const oversized: DumpParseResult = {
  ...valid,
  records: [...valid.records, ...valid.records],
};

describe('summarizeSnapshotIntegrity', () => {
  it.each<[string, DumpParseResult, boolean, boolean, string]>([
    ['a valid snapshot decoded strictly', valid, false, false, `${verified} ${matches}`],
    [
      'the same snapshot decoded with salvage',
      valid,
      true,
      true,
      `${verified} ${matches} ${salvage}`,
    ],
    [
      'a salvaged snapshot missing records',
      threeOfFive,
      true,
      true,
      `${failed} Only 3 of 5 declared records were recovered. ${salvage}`,
    ],
    ['more records than declared', oversized, false, true, `${verified} ${exceeds}`],
    ['a failed CRC alone', { ...valid, crcValid: false }, false, true, `${failed} ${matches}`],
  ])('%s', (_, dump, salvaged, needsWarning, message) => {
    expect(summarizeSnapshotIntegrity(dump, salvaged)).toEqual({
      needsWarning,
      message,
    });
  });
});
