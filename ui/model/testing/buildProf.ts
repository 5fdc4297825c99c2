// Builds PROF snapshots byte by byte for tests: any version 2 to 5, with or without the
// metadata block and the crash header, with correct checksums unless a test overrides them.
import { crc32 } from '../crc32';
import { headerSizeOf, recordSizeOf } from '../profLayout';

export interface ProfRecordSpec {
  fnAddress?: number;
  callerSite?: number; // version 5 only
  callCount?: number;
  reserved?: number; // version 5 only; decoders ignore it
  totalCycles?: bigint;
  minCycles?: number;
  maxCycles?: number;
  buckets?: number[]; // version 5 only
}

export interface ProfMetadataSpec {
  targetUuid?: number[];
  elfChecksum?: number;
  buildTimestamp?: number;
  // Raw bytes, NUL-padded or cut to the field's 40 and 32 bytes.
  gitCommit?: Uint8Array | string;
  compilerFlags?: Uint8Array | string;
}

export interface CrashHeaderSpec {
  byte4?: number;
  byte5?: number;
  reasonCode?: number;
  timestamp?: number;
  payloadLen?: number; // default: the PROF block's length
  headerCrc32?: number; // default: the correct CRC-32 of bytes 0 to 15
}

export interface ProfSpec {
  version?: number;
  recordCount?: number; // default: records.length
  frequency?: number;
  droppedFunctions?: number;
  stackOverflows?: number;
  unmatchedExits?: number;
  staleFrames?: number;
  contextOverflows?: number;
  timeMode?: number;
  // Bit 0 is set as well whenever `metadata` is given (version 3 on).
  headerFlags?: number;
  probeOverhead?: number;
  nestedOverhead?: number;
  sessionId?: number;
  // Written right after the header whenever given, whatever the version.
  metadata?: ProfMetadataSpec;
  records?: ProfRecordSpec[];
  trailerCrc32?: number; // default: the correct CRC-32
  crash?: CrashHeaderSpec;
}

function textBytes(text: Uint8Array | string | undefined, size: number): Uint8Array {
  const raw =
    typeof text === 'string' ? new TextEncoder().encode(text) : (text ?? new Uint8Array());
  const out = new Uint8Array(size);
  out.set(raw.subarray(0, size));
  return out;
}

export function buildProfBlock(spec: ProfSpec): Uint8Array {
  const version = spec.version ?? 5;
  const records = spec.records ?? [];
  const headerSize = Math.max(headerSizeOf(version), 16);
  const recordSize = recordSizeOf(version);
  const metaSize = spec.metadata ? 96 : 0;
  const end = headerSize + metaSize + records.length * recordSize;
  const bytes = new Uint8Array(end + 4);
  const view = new DataView(bytes.buffer);
  bytes.set([0x50, 0x52, 0x4f, 0x46]);
  view.setUint16(4, version, true);
  view.setUint16(6, spec.recordCount ?? records.length, true);
  view.setUint32(8, spec.frequency ?? 0, true);
  view.setUint16(12, spec.droppedFunctions ?? 0, true);
  view.setUint16(14, spec.stackOverflows ?? 0, true);
  if (headerSize >= 24) {
    view.setUint16(16, spec.unmatchedExits ?? 0, true);
    view.setUint16(18, spec.staleFrames ?? 0, true);
    view.setUint16(20, spec.contextOverflows ?? 0, true);
    view.setUint8(22, spec.timeMode ?? 0);
    view.setUint8(23, (spec.headerFlags ?? 0) | (spec.metadata ? 1 : 0));
  }
  if (headerSize >= 28) {
    view.setUint16(24, spec.probeOverhead ?? 0, true);
    view.setUint16(26, spec.nestedOverhead ?? 0, true);
  }
  if (headerSize >= 32) view.setUint32(28, spec.sessionId ?? 0, true);
  if (spec.metadata) {
    const m = spec.metadata;
    bytes.set((m.targetUuid ?? []).slice(0, 16), headerSize);
    view.setUint32(headerSize + 16, m.elfChecksum ?? 0, true);
    view.setUint32(headerSize + 20, m.buildTimestamp ?? 0, true);
    bytes.set(textBytes(m.gitCommit, 40), headerSize + 24);
    bytes.set(textBytes(m.compilerFlags, 32), headerSize + 64);
  }
  records.forEach((r, i) => {
    const at = headerSize + metaSize + i * recordSize;
    view.setUint32(at, r.fnAddress ?? 0, true);
    if (version === 5) {
      view.setUint32(at + 4, r.callerSite ?? 0, true);
      view.setUint32(at + 8, r.callCount ?? 0, true);
      view.setUint32(at + 12, r.reserved ?? 0, true);
      view.setBigUint64(at + 16, r.totalCycles ?? 0n, true);
      view.setUint32(at + 24, r.minCycles ?? 0, true);
      view.setUint32(at + 28, r.maxCycles ?? 0, true);
      (r.buckets ?? []).slice(0, 8).forEach((c, b) => view.setUint16(at + 32 + 2 * b, c, true));
    } else {
      view.setUint32(at + 4, r.callCount ?? 0, true);
      view.setBigUint64(at + 8, r.totalCycles ?? 0n, true);
      view.setUint32(at + 16, r.minCycles ?? 0, true);
      view.setUint32(at + 20, r.maxCycles ?? 0, true);
    }
  });
  view.setUint32(end, spec.trailerCrc32 ?? crc32(bytes.subarray(0, end)), true);
  return bytes;
}

// The snapshot's bytes: crash header (if any), PROF block, trailer.
export function buildProf(spec: ProfSpec): Uint8Array {
  const block = buildProfBlock(spec);
  if (!spec.crash) return block;
  const c = spec.crash;
  const bytes = new Uint8Array(20 + block.length);
  const view = new DataView(bytes.buffer);
  bytes.set([0x43, 0x52, 0x53, 0x48, c.byte4 ?? 0, c.byte5 ?? 0]);
  view.setUint16(6, c.reasonCode ?? 0, true);
  view.setUint32(8, c.timestamp ?? 0, true);
  view.setUint32(12, c.payloadLen ?? block.length, true);
  view.setUint32(16, c.headerCrc32 ?? crc32(bytes.subarray(0, 16)), true);
  bytes.set(block, 20);
  return bytes;
}
