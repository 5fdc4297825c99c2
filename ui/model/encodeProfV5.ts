// Writes any decoded snapshot back as a version-5 PROF block with a fresh CRC-32 trailer, so
// that it decodes again on both routes. The crash header, the metadata block and every derived
// or front-end field are left out.
import { crc32Update } from './crc32';
import { trailerSize, v5HeaderSize, v5RecordSize } from './profLayout';
import type { DumpParseResult } from './types';

// The 16-bit record count of the header.
export const maxProfRecords = 0xffff;

const uint32Range = 4294967296;

// An integer field stored modulo its width (at most 32 bits), as the target would wrap it.
function wrap(value: number, width: number): number {
  const range = width === 32 ? uint32Range : 2 ** width;
  if (!Number.isFinite(value)) return 0;
  const r = Math.round(value) % range;
  return r < 0 ? r + range : r;
}

const uint64Range = 2 ** 64;

function setUint64(view: DataView, at: number, value: number): void {
  const r = Number.isFinite(value) ? Math.round(value) : 0;
  if (r >= 0 && r < uint64Range) {
    view.setUint32(at, r % uint32Range, true);
    view.setUint32(at + 4, Math.floor(r / uint32Range), true);
  } else {
    view.setBigUint64(at, BigInt.asUintN(64, BigInt(r)), true);
  }
}

export function encodeProfV5(dump: DumpParseResult): Uint8Array {
  const n = dump.records.length;
  // A larger count would wrap in the header and leave a file that no decoder reads back.
  if (n > maxProfRecords) {
    throw new Error(`A PROF snapshot holds at most ${maxProfRecords} records; this one has ${n}.`);
  }
  const end = v5HeaderSize + v5RecordSize * n;
  const bytes = new Uint8Array(end + trailerSize);
  const view = new DataView(bytes.buffer);
  const h = dump.header;

  bytes.set([0x50, 0x52, 0x4f, 0x46], 0);
  view.setUint16(4, 5, true);
  view.setUint16(6, n, true);
  view.setUint32(8, wrap(h.frequency, 32), true);
  view.setUint16(12, wrap(h.droppedFunctions, 16), true);
  view.setUint16(14, wrap(h.stackOverflows, 16), true);
  view.setUint16(16, wrap(h.unmatchedExits, 16), true);
  view.setUint16(18, wrap(h.staleFrames, 16), true);
  view.setUint16(20, wrap(h.contextOverflows, 16), true);
  view.setUint8(22, wrap(h.timeMode, 8));
  // headerFlags stays 0: no metadata block is written.
  view.setUint16(24, wrap(h.probeOverhead, 16), true);
  view.setUint16(26, wrap(h.nestedOverhead, 16), true);
  view.setUint32(28, wrap(h.sessionId, 32), true);

  dump.records.forEach((r, i) => {
    const at = v5HeaderSize + v5RecordSize * i;
    view.setUint32(at, wrap(r.fnAddress, 32), true);
    view.setUint32(at + 4, wrap(r.callerSite, 32), true);
    view.setUint32(at + 8, wrap(r.callCount, 32), true);
    setUint64(view, at + 16, r.totalCycles);
    view.setUint32(at + 24, wrap(r.minCycles, 32), true);
    view.setUint32(at + 28, wrap(r.maxCycles, 32), true);
    for (let b = 0; b < 8; b++) view.setUint16(at + 32 + 2 * b, wrap(r.buckets[b] ?? 0, 16), true);
  });

  const crc = (crc32Update(0xffffffff, bytes.subarray(0, end)) ^ 0xffffffff) >>> 0;
  view.setUint32(end, crc, true);
  return bytes;
}
