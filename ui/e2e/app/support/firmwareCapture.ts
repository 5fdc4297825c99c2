import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

import { crc32 } from '../../../model/crc32';
import { buildProfBlock, type ProfRecordSpec } from '../../../model/testing/buildProf';

export const firmwarePath = fileURLToPath(
  new URL('../../../../tests/fixtures/elf/thumb_firmware.elf', import.meta.url),
);
export const firmware = readFileSync(firmwarePath);

// A capture of the fixture firmware's build: reset_entry calls outer_task, and hw_write is
// called from the code that outer_task inlines twice (return address 0x0800001b).
export const firmwareRecords: readonly ProfRecordSpec[] = [
  {
    fnAddress: 0x08000045,
    callerSite: 0,
    callCount: 1,
    totalCycles: 900n,
    minCycles: 900,
    maxCycles: 900,
  },
  {
    fnAddress: 0x0800000d,
    callerSite: 0x0800004d,
    callCount: 4,
    totalCycles: 480n,
    minCycles: 110,
    maxCycles: 130,
  },
  {
    fnAddress: 0x08000001,
    callerSite: 0x0800001b,
    callCount: 4,
    totalCycles: 96n,
    minCycles: 20,
    maxCycles: 28,
  },
];

// A version-5 snapshot of `records` that names the fixture firmware as its build.
export function firmwareCapture(
  records: readonly ProfRecordSpec[] = firmwareRecords,
  sessionId = 0,
): Uint8Array {
  return buildProfBlock({
    version: 5,
    frequency: 64_000_000,
    sessionId,
    metadata: { elfChecksum: crc32(firmware) },
    records: [...records],
  });
}
