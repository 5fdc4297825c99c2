// Builds STFR streams for tests: 8-byte event slots, framed or not.
import { crc32 } from '../crc32';

export interface SlotSpec {
  type: number;
  ctx?: number;
  delta?: number;
  payload?: number;
}

export function slot({ type, ctx = 0, delta = 0, payload = 0 }: SlotSpec): Uint8Array {
  const bytes = new Uint8Array(8);
  const view = new DataView(bytes.buffer);
  view.setUint8(0, type);
  view.setUint8(1, ctx);
  view.setUint16(2, delta, true);
  view.setUint32(4, payload, true);
  return bytes;
}

export function concat(...parts: Uint8Array[]): Uint8Array {
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}

// A frame around `slots`; `count` and `crc` default to the true ones.
export function frame(
  seq: number,
  slots: Uint8Array[],
  overrides: { count?: number; crc?: number } = {},
): Uint8Array {
  const body = concat(...slots);
  const head = new Uint8Array(12);
  const view = new DataView(head.buffer);
  head.set([0x53, 0x54, 0x46, 0x52]);
  view.setUint16(4, seq, true);
  view.setUint16(6, overrides.count ?? slots.length, true);
  view.setUint32(8, overrides.crc ?? crc32(body), true);
  return concat(head, body);
}
