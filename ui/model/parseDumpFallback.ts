// The front end's PROF snapshot decoder, for a page without the native core. It follows the
// native decoder rule for rule; only some error texts and the decoding of the metadata text
// fields differ.
import { crc32Update } from './crc32';
import { estimatePercentileCycles, estimateStddevCycles } from './histogram';
import {
  addressName,
  crashHeaderSize,
  crashMagic,
  headerSizeOf,
  isSupportedVersion,
  metadataFlag,
  metadataSize,
  profMagic,
  profPrefixSize,
  recordSizeOf,
  trailerSize,
} from './profLayout';
import type { CrashInfo, DumpHeader, DumpParseResult, DumpRecord, ExtMetadata } from './types';

const tooShort = 'Dump file is smaller than minimum binary packet size';
const crashReasonNames = [
  'NONE',
  'HARDFAULT',
  'WATCHDOG',
  'BROWNOUT',
  'ASSERT',
  'SLA_BREACH',
  'USER',
];

// The platform's "ascii" decoder is windows-1252: one character per byte.
const textDecoder = new TextDecoder('ascii');

function startsWith(bytes: Uint8Array, magic: string): boolean {
  if (bytes.length < magic.length) return false;
  for (let i = 0; i < magic.length; i++) if (bytes[i] !== magic.charCodeAt(i)) return false;
  return true;
}

function hex(value: number): string {
  return value.toString(16).toUpperCase();
}

function checksumMismatch(what: string, calculated: number, expected: number): Error {
  return new Error(
    `${what} mismatch: calculated 0x${hex(calculated)}, expected 0x${hex(expected)}`,
  );
}

function crc32Of(bytes: Uint8Array): number {
  return (crc32Update(0xffffffff, bytes) ^ 0xffffffff) >>> 0;
}

export function crashReasonName(code: number): string {
  return crashReasonNames[code] ?? `UNKNOWN(${code})`;
}

export function timeModeName(mode: number): string {
  if (mode === 0) return 'wall';
  if (mode === 1) return 'active';
  return `unknown(${mode})`;
}

// A fixed-size text field: the bytes up to the first NUL, or all of them.
function textField(field: Uint8Array): string {
  const nul = field.indexOf(0);
  return textDecoder.decode(nul < 0 ? field : field.subarray(0, nul));
}

function readCrashInfo(view: DataView): CrashInfo {
  const reasonCode = view.getUint16(6, true);
  return {
    reasonCode,
    reasonName: crashReasonName(reasonCode),
    timestamp: view.getUint32(8, true),
    payloadLen: view.getUint32(12, true),
    headerCrc32: view.getUint32(16, true),
  };
}

function readMetadata(block: Uint8Array, at: number): ExtMetadata {
  const view = new DataView(block.buffer, block.byteOffset + at, metadataSize);
  let targetUuid = '';
  for (let i = 0; i < 16; i++)
    targetUuid += view.getUint8(i).toString(16).toUpperCase().padStart(2, '0');
  return {
    targetUuid,
    elfChecksum: view.getUint32(16, true),
    buildTimestamp: view.getUint32(20, true),
    gitCommit: textField(block.subarray(at + 24, at + 64)),
    compilerFlags: textField(block.subarray(at + 64, at + 96)),
  };
}

const noHistogram: readonly number[] = [0, 0, 0, 0, 0, 0, 0, 0];

// A record with its derived fields; the names are placeholders until symbols are applied.
export function deriveRecord(
  fnAddress: number,
  callerSite: number,
  callCount: number,
  totalCycles: number,
  minCycles: number,
  maxCycles: number,
  buckets: number[],
): DumpRecord {
  const avgCycles = callCount === 0 ? 0 : totalCycles / callCount;
  return {
    fnAddress,
    callerSite,
    functionName: addressName(fnAddress),
    callerName: callerSite === 0 ? '<root>' : addressName(callerSite),
    sourceLocation: '??:0',
    callCount,
    totalCycles,
    minCycles,
    maxCycles,
    avgCycles,
    jitterCycles: maxCycles < minCycles ? 0 : maxCycles - minCycles,
    stddevCycles: estimateStddevCycles(buckets, minCycles, maxCycles, avgCycles),
    p50Cycles: estimatePercentileCycles(buckets, minCycles, maxCycles, 50),
    p99Cycles: estimatePercentileCycles(buckets, minCycles, maxCycles, 99),
    buckets,
  };
}

// An unsigned 64-bit field as the nearest float64.
function readUint64(view: DataView, at: number): number {
  return view.getUint32(at, true) + view.getUint32(at + 4, true) * 4294967296;
}

function readRecord(view: DataView, at: number, version: number): DumpRecord {
  if (version === 5) {
    const buckets: number[] = [];
    for (let b = 0; b < 8; b++) buckets.push(view.getUint16(at + 32 + 2 * b, true));
    return deriveRecord(
      view.getUint32(at, true),
      view.getUint32(at + 4, true),
      view.getUint32(at + 8, true),
      readUint64(view, at + 16),
      view.getUint32(at + 24, true),
      view.getUint32(at + 28, true),
      buckets,
    );
  }
  return deriveRecord(
    view.getUint32(at, true),
    0,
    view.getUint32(at + 4, true),
    readUint64(view, at + 8),
    view.getUint32(at + 16, true),
    view.getUint32(at + 20, true),
    [...noHistogram],
  );
}

function readHeader(view: DataView, version: number): DumpHeader {
  const atLeast = (from: number, read: () => number) => (version >= from ? read() : 0);
  const timeMode = atLeast(3, () => view.getUint8(22));
  return {
    version,
    recordCount: view.getUint16(6, true),
    frequency: view.getUint32(8, true),
    droppedFunctions: view.getUint16(12, true),
    stackOverflows: view.getUint16(14, true),
    unmatchedExits: atLeast(3, () => view.getUint16(16, true)),
    staleFrames: atLeast(3, () => view.getUint16(18, true)),
    contextOverflows: atLeast(3, () => view.getUint16(20, true)),
    timeMode,
    timeModeName: timeModeName(timeMode),
    headerFlags: atLeast(3, () => view.getUint8(23)),
    headerSize: headerSizeOf(version),
    probeOverhead: atLeast(4, () => view.getUint16(24, true)),
    nestedOverhead: atLeast(4, () => view.getUint16(26, true)),
    sessionId: atLeast(5, () => view.getUint32(28, true)),
    extMetadata: null,
    crashInfo: null,
  };
}

// Decodes a snapshot, optionally preceded by a crash header. `salvage` relaxes the crash-header
// CRC, the length of the record area and the trailer CRC. Throws an Error with the reason.
export function parseDumpFallback(bytes: Uint8Array, salvage = false): DumpParseResult {
  if (bytes.length < profPrefixSize) throw new Error(tooShort);
  let block = bytes;
  let crashInfo: CrashInfo | null = null;
  if (bytes.length >= crashHeaderSize && startsWith(bytes, crashMagic)) {
    crashInfo = readCrashInfo(new DataView(bytes.buffer, bytes.byteOffset, crashHeaderSize));
    if (!salvage) {
      const calculated = crc32Of(bytes.subarray(0, 16));
      if (calculated !== crashInfo.headerCrc32) {
        throw checksumMismatch('CRSH header CRC-32', calculated, crashInfo.headerCrc32);
      }
    }
    const available = bytes.length - crashHeaderSize;
    block = bytes.subarray(
      crashHeaderSize,
      crashHeaderSize + Math.min(crashInfo.payloadLen, available),
    );
    if (block.length < profPrefixSize) throw new Error(tooShort);
  }
  if (!startsWith(block, profMagic)) throw new Error('Invalid magic signature (expected b"PROF")');
  const view = new DataView(block.buffer, block.byteOffset, block.length);
  const version = view.getUint16(4, true);
  if (!isSupportedVersion(version))
    throw new Error(`Unsupported PROF-BIN protocol version: ${version}`);
  const headerSize = headerSizeOf(version);
  if (block.length < headerSize + trailerSize) throw new Error(tooShort);

  const header = readHeader(view, version);
  header.crashInfo = crashInfo;
  let recordStart = headerSize;
  if (version === 5 && (header.headerFlags & metadataFlag) !== 0) {
    if (block.length < headerSize + metadataSize + trailerSize) {
      throw new Error('Dump file is truncated inside extended metadata block');
    }
    header.extMetadata = readMetadata(block, headerSize);
    recordStart += metadataSize;
  }
  header.headerSize = recordStart;

  const recordSize = recordSizeOf(version);
  const needed = recordStart + header.recordCount * recordSize + trailerSize;
  let count = header.recordCount;
  if (block.length < needed) {
    if (!salvage) {
      throw new Error(`Truncated binary dump: expected ${needed} bytes, got ${block.length} bytes`);
    }
    count = Math.min(count, Math.floor((block.length - recordStart) / recordSize));
  }

  const records: DumpRecord[] = new Array<DumpRecord>(count);
  for (let i = 0; i < count; i++)
    records[i] = readRecord(view, recordStart + i * recordSize, version);

  const end = recordStart + count * recordSize;
  if (block.length - end < trailerSize)
    return { header, records, trailerCrc32: 0, crcValid: false };
  const stored = view.getUint32(end, true);
  const calculated = crc32Of(block.subarray(0, end));
  if (!salvage && stored !== calculated)
    throw checksumMismatch('CRC-32 checksum', calculated, stored);
  return {
    header,
    records,
    trailerCrc32: stored,
    crcValid: stored === calculated,
  };
}
