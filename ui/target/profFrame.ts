import {
  headerSizeOf,
  isSupportedVersion,
  metadataFlag,
  metadataSize,
  recordSizeOf,
  trailerSize,
} from '../model/profLayout';

// Upper bound for one candidate block; the native capture workers bound a whole capture alike.
export const maxProfFrameBytes = 4 * 1024 * 1024;

export interface ProfFrameExtent {
  offset: number;
  length: number;
  complete: boolean;
}

// "PROF" read as a little-endian 32-bit word.
const magicWord = 0x464f5250;

// The block length that a candidate's header declares, or null when it is no usable candidate.
function declaredLength(view: DataView, at: number): number | null {
  const present = view.byteLength - at;
  if (present < 8) return null;
  const version = view.getUint16(at + 4, true);
  if (!isSupportedVersion(version)) return null;
  const headerBytes = headerSizeOf(version);
  if (present < headerBytes) return null;
  const recordCount = view.getUint16(at + 6, true);
  const flagged = version === 5 && (view.getUint8(at + 23) & metadataFlag) !== 0;
  const metadata = flagged ? metadataSize : 0;
  const length = headerBytes + metadata + recordCount * recordSizeOf(version) + trailerSize;
  return length > maxProfFrameBytes ? null : length;
}

// Finds the PROF block in a finished capture. Unlike the native workers, which measure only the
// first candidate, this prefers the first complete block over an earlier incomplete one and
// passes over candidates whose header is cut short, so a mismeasured block before the real one
// does not hide it.
export function findProfFrame(bytes: Uint8Array): ProfFrameExtent | null {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let firstIncomplete: ProfFrameExtent | null = null;
  for (let at = 0; at + 4 <= bytes.length; at++) {
    if (view.getUint32(at, true) !== magicWord) continue;
    const length = declaredLength(view, at);
    if (length === null) continue;
    if (bytes.length - at >= length) return { offset: at, length, complete: true };
    firstIncomplete ??= { offset: at, length, complete: false };
  }
  return firstIncomplete;
}

export function findCompleteProfFrame(
  bytes: Uint8Array,
): { offset: number; length: number } | null {
  const frame = findProfFrame(bytes);
  return frame?.complete ? { offset: frame.offset, length: frame.length } : null;
}
