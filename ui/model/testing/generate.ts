// Random snapshots and streams, well-formed and damaged, for the differential tests.
import { crc32 } from '../crc32';
import { histogramBucketBounds } from '../histogram';
import { headerSizeOf } from '../profLayout';
import { buildProf, type ProfRecordSpec, type ProfSpec } from './buildProf';
import { concat, frame, slot } from './buildStream';
import type { Random } from './random';

const edge32 = [0, 1, 15, 16, 63, 64, 255, 1023, 65535, 65536, 0x7fffffff, 0xffffffff];
const edge16 = [0, 1, 2, 65534, 65535];

function u32(rng: Random): number {
  return rng.next() < 0.4 ? rng.pick(edge32) : rng.int(rng.pick([100, 70000, 2 ** 32]));
}

function u16(rng: Random): number {
  return rng.next() < 0.3 ? rng.pick(edge16) : rng.int(rng.pick([10, 300, 65536]));
}

function flipBit(bytes: Uint8Array, at: number, bit: number): void {
  bytes[at] = (bytes[at] ?? 0) ^ (1 << bit);
}

function randomBytes(rng: Random, length: number): Uint8Array {
  return Uint8Array.from({ length }, () => rng.int(256));
}

// A record as a target would report it: the histogram only in buckets the observed range
// reaches and the average inside the range, so that the spread estimate runs in full.
function plausibleRecord(rng: Random): ProfRecordSpec {
  const minCycles = rng.int(rng.pick([16, 1000, 100000]));
  const maxCycles = minCycles + rng.int(rng.pick([2, 50, 5000, 3000000]));
  const buckets = histogramBucketBounds.map(({ low, high }) =>
    low <= maxCycles && (high ?? maxCycles) >= minCycles && rng.next() < 0.7
      ? rng.pick([0, 1, 2, 7, 100, 65534, rng.int(3000)])
      : 0,
  );
  const callCount = 1 + rng.int(5000);
  const avg = minCycles + rng.next() * (maxCycles - minCycles);
  return {
    fnAddress: u32(rng),
    callerSite: u32(rng),
    callCount,
    totalCycles: BigInt(Math.round(avg * callCount)),
    minCycles,
    maxCycles,
    buckets,
  };
}

function randomRecord(rng: Random): ProfRecordSpec {
  if (rng.next() < 0.5) return plausibleRecord(rng);
  const minCycles = u32(rng);
  const maxCycles = rng.next() < 0.8 ? minCycles + rng.int(200000) : u32(rng);
  return {
    fnAddress: u32(rng),
    callerSite: rng.next() < 0.3 ? 0 : u32(rng),
    callCount: u32(rng),
    reserved: rng.next() < 0.1 ? u32(rng) : 0,
    totalCycles: BigInt(u32(rng)) * BigInt(rng.pick([1, 3, 1000, 2 ** 31 + 5])),
    minCycles,
    maxCycles: maxCycles >>> 0,
    buckets: Array.from({ length: 8 }, () => (rng.next() < 0.5 ? 0 : u16(rng))),
  };
}

// A well-formed snapshot of the given (else a random) version.
export function randomProfSpec(rng: Random, version = rng.pick([2, 3, 4, 5, 5, 5])): ProfSpec {
  const withMetadata = version === 5 && rng.next() < 0.5;
  // Without a metadata block, version 5 must not claim one; older versions ignore the bit.
  const flags = rng.int(4);
  const textPool = ['', 'v1.2.3-9-gabcdef0', '-O2 -g', 'é'];
  const text = () => (rng.next() < 0.5 ? rng.pick(textPool) : randomBytes(rng, rng.int(45)));
  return {
    version,
    frequency: u32(rng),
    droppedFunctions: u16(rng),
    stackOverflows: u16(rng),
    unmatchedExits: u16(rng),
    staleFrames: u16(rng),
    contextOverflows: u16(rng),
    timeMode: rng.int(4),
    headerFlags: version === 5 && !withMetadata ? flags & ~1 : flags,
    probeOverhead: u16(rng),
    nestedOverhead: u16(rng),
    sessionId: u32(rng),
    metadata: withMetadata
      ? {
          targetUuid: Array.from(randomBytes(rng, 16)),
          elfChecksum: u32(rng),
          buildTimestamp: u32(rng),
          gitCommit: text(),
          compilerFlags: text(),
        }
      : undefined,
    records: Array.from({ length: rng.int(9) }, () => randomRecord(rng)),
    crash:
      rng.next() < 0.3
        ? { byte4: rng.int(256), byte5: rng.int(256), reasonCode: rng.int(9), timestamp: u32(rng) }
        : undefined,
  };
}

// A snapshot damaged in one of the ways transport and storage damage them, or built with
// lying fields; a third of them get their trailer CRC repaired so that odd values reach the
// record decoding even when decoding strictly.
export function mutatedSnapshot(rng: Random): Uint8Array {
  let bytes = buildProf(randomProfSpec(rng));
  const hasCrash = bytes[0] === 0x43;
  const blockAt = hasCrash ? 20 : 0;
  const view = () => new DataView(bytes.buffer, bytes.byteOffset, bytes.length);
  const mutations = 1 + rng.int(3);
  for (let m = 0; m < mutations; m++) {
    const kind = rng.int(9);
    if (kind === 0 && bytes.length > 0) {
      const at = rng.int(bytes.length);
      flipBit(bytes, at, rng.int(8));
    } else if (kind === 1) {
      bytes = bytes.slice(0, rng.int(bytes.length + 1));
    } else if (kind === 2) {
      bytes = concat(bytes, randomBytes(rng, 1 + rng.int(60)));
    } else if (kind === 3 && bytes.length >= blockAt + 8) {
      view().setUint16(
        blockAt + 6,
        rng.next() < 0.5 ? u16(rng) : view().getUint16(blockAt + 6, true) + 1,
        true,
      );
    } else if (kind === 4 && bytes.length >= blockAt + 6) {
      view().setUint16(blockAt + 4, rng.int(8), true);
    } else if (kind === 5 && bytes.length >= blockAt + 24) {
      flipBit(bytes, blockAt + 23, 0);
    } else if (kind === 6 && hasCrash && bytes.length >= 20) {
      view().setUint32(12, rng.next() < 0.5 ? rng.int(bytes.length + 10) : u32(rng), true);
    } else if (kind === 7 && bytes.length > 0) {
      bytes[rng.int(bytes.length)] = rng.pick([0, 1, 2, 5, 6, 0x43, 0x50, 0xff]);
    } else if (kind === 8 && bytes.length >= 20) {
      const crc = crc32(bytes.subarray(0, 16));
      view().setUint32(16, crc, true);
    }
  }
  if (rng.next() < 0.33) repairTrailer(bytes, blockAt);
  return bytes;
}

// Rewrites the trailer the declared layout puts last, when the bytes hold it.
function repairTrailer(bytes: Uint8Array, blockAt: number): void {
  if (bytes.length < blockAt + 24) return;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.length);
  const version = view.getUint16(blockAt + 4, true);
  if (version < 2 || version > 5) return;
  const flags = version >= 3 ? view.getUint8(blockAt + 23) : 0;
  const start = headerSizeOf(version) + (version === 5 && flags & 1 ? 96 : 0);
  const end = blockAt + start + view.getUint16(blockAt + 6, true) * (version === 5 ? 48 : 24);
  if (end + 4 <= bytes.length) view.setUint32(end, crc32(bytes.subarray(blockAt, end)), true);
}

function randomSlot(rng: Random): Uint8Array {
  const type = rng.next() < 0.8 ? 1 + rng.int(14) : rng.pick([0, 15, 77, 255]);
  const payload = type === 6 && rng.next() < 0.6 ? 0x5354524d : u32(rng);
  return slot({ type, ctx: rng.int(256), delta: u16(rng), payload });
}

export function mutatedStream(rng: Random): Uint8Array {
  const parts: Uint8Array[] = [];
  let seq = rng.int(65536);
  const pieces = rng.int(12);
  for (let p = 0; p < pieces; p++) {
    const kind = rng.int(6);
    if (kind <= 1) {
      const slots = Array.from({ length: rng.int(6) }, () => randomSlot(rng));
      seq = (seq + (rng.next() < 0.8 ? 1 : rng.int(65536))) & 0xffff;
      const overrides =
        rng.next() < 0.2 ? { crc: u32(rng) } : rng.next() < 0.1 ? { count: u16(rng) } : {};
      parts.push(frame(seq, slots, overrides));
    } else if (kind <= 3) {
      parts.push(randomSlot(rng));
    } else if (kind === 4) {
      parts.push(randomBytes(rng, rng.int(12)));
    } else {
      parts.push(new TextEncoder().encode('STFR'));
    }
  }
  let bytes = concat(...parts);
  if (rng.next() < 0.5 && bytes.length > 0) {
    for (let f = rng.int(4); f >= 0; f--) {
      const at = rng.int(bytes.length);
      flipBit(bytes, at, rng.int(8));
    }
  }
  if (rng.next() < 0.2) bytes = bytes.slice(0, rng.int(bytes.length + 1));
  return bytes;
}
