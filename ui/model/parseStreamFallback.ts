// The front end's STFR event stream decoder, for a page without the native core. It never
// fails: what it cannot read it skips and counts, exactly as the native decoder does.
import { crc32 } from './crc32';
import { streamEventNames, streamEventType } from './streamEvents';
import type { StreamEvent, StreamParseResult, StreamStats } from './types';

const frameHeaderSize = 12;
const slotSize = 8;
// "MRTS" in the stream, the payload an unframed SYNC event must carry.
const syncMarker = 0x5354524d;

function isFrameMagic(bytes: Uint8Array, at: number): boolean {
  return (
    bytes[at] === 0x53 && bytes[at + 1] === 0x54 && bytes[at + 2] === 0x46 && bytes[at + 3] === 0x52
  );
}

function isEventType(type: number): boolean {
  return type >= 1 && type <= 14;
}

export function parseStreamFallback(bytes: Uint8Array, verifyCrc = true): StreamParseResult {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.length);
  const events: StreamEvent[] = [];
  const stats: StreamStats = {
    framesReceived: 0,
    framesValid: 0,
    framesCrcError: 0,
    droppedFrames: 0,
    corruptBytesSkipped: 0,
  };
  // The counters are 32-bit and wrap like the native ones.
  const skip = (count: number) => {
    stats.corruptBytesSkipped = (stats.corruptBytesSkipped + count) >>> 0;
  };
  let time = 0;
  let lastSeq: number | null = null;

  const pushEvent = (at: number) => {
    const eventType = view.getUint8(at);
    const deltaTicks = view.getUint16(at + 2, true);
    const payload = view.getUint32(at + 4, true);
    time += eventType === streamEventType.EPOCH ? payload : deltaTicks;
    events.push({
      eventType,
      eventName: streamEventNames[eventType] ?? '',
      ctxId: view.getUint8(at + 1),
      deltaTicks,
      payload,
      timestampTicks: time,
    });
  };

  let pos = 0;
  while (pos < bytes.length) {
    const remaining = bytes.length - pos;
    if (remaining >= frameHeaderSize && isFrameMagic(bytes, pos)) {
      stats.framesReceived = (stats.framesReceived + 1) >>> 0;
      const seq = view.getUint16(pos + 4, true);
      const count = view.getUint16(pos + 6, true);
      const stored = view.getUint32(pos + 8, true);
      const slots = pos + frameHeaderSize;
      const end = slots + slotSize * count;
      if (end > bytes.length) {
        skip(remaining);
        break;
      }
      if (verifyCrc && crc32(bytes.subarray(slots, end)) !== stored) {
        // Only the magic is stepped over: what follows may hold events or another frame.
        stats.framesCrcError = (stats.framesCrcError + 1) >>> 0;
        skip(4);
        pos += 4;
        continue;
      }
      if (lastSeq !== null && seq !== ((lastSeq + 1) & 0xffff)) {
        stats.droppedFrames = (stats.droppedFrames + ((seq - (lastSeq + 1)) & 0xffff)) >>> 0;
      }
      stats.framesValid = (stats.framesValid + 1) >>> 0;
      lastSeq = seq;
      for (let at = slots; at < end; at += slotSize) {
        if (isEventType(view.getUint8(at))) pushEvent(at);
      }
      pos = end;
      continue;
    }
    if (remaining < slotSize) {
      skip(remaining);
      break;
    }
    const type = view.getUint8(pos);
    if (type === 0) {
      pos += slotSize;
    } else if (
      isEventType(type) &&
      (type !== streamEventType.SYNC || view.getUint32(pos + 4, true) === syncMarker)
    ) {
      pushEvent(pos);
      pos += slotSize;
    } else {
      skip(1);
      pos += 1;
    }
  }
  return { events, stats };
}
