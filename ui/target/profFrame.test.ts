import { describe, expect, it } from 'vitest';

import { buildProfBlock } from '../model/testing/buildProf';
import { concat } from '../model/testing/buildStream';
import { findCompleteProfFrame, findProfFrame } from './profFrame';

const text = (s: string) => new TextEncoder().encode(s);
const noise = (n: number) => new Uint8Array(n).fill(0x2e);
const records = (n: number) => Array.from({ length: n }, (_, i) => ({ fnAddress: 0x100 + i }));
const block = (version: number, count: number, metadata = false) =>
  buildProfBlock({ version, records: records(count), ...(metadata ? { metadata: {} } : {}) });

// A header that declares `count` records, without them.
const header = (version: number, count: number, flags = 0) => {
  const bytes = new Uint8Array([16, 24, 28, 32][version - 2] ?? 16);
  bytes.set(text('PROF'));
  new DataView(bytes.buffer).setUint16(4, version, true);
  new DataView(bytes.buffer).setUint16(6, count, true);
  if (bytes.length > 23) bytes[23] = flags;
  return bytes;
};

describe('findProfFrame', () => {
  it.each([
    ['a bare version-2 block', block(2, 3), { offset: 0, length: 92 }],
    ['text before a block', concat(text('prof-dump\r\n'), block(2, 3)), { offset: 11, length: 92 }],
    ['version 3', concat(noise(3), block(3, 2)), { offset: 3, length: 24 + 48 + 4 }],
    ['version 4', block(4, 1), { offset: 0, length: 28 + 24 + 4 }],
    ['version 5 with metadata', block(5, 2, true), { offset: 0, length: 228 }],
    ['version 5 without metadata', block(5, 2), { offset: 0, length: 132 }],
    ['no records', block(2, 0), { offset: 0, length: 20 }],
    [
      'a version-3 header with the metadata bit, which counts only in version 5',
      concat(header(3, 0, 1), new Uint8Array(4)),
      { offset: 0, length: 28 },
    ],
    [
      'versions 1 and 6 passed over',
      concat(text('PROF\x01\x00\x00\x00'), text('PROF\x06\x00\x00\x00'), block(3, 1)),
      { offset: 16, length: 52 },
    ],
    [
      'an incomplete block before a complete one',
      concat(header(2, 50), block(2, 3)),
      { offset: 16, length: 92 },
    ],
  ])('finds %s', (_case, bytes, expected) => {
    expect(findProfFrame(bytes)).toEqual({ ...expected, complete: true });
    expect(findCompleteProfFrame(bytes)).toEqual(expected);
  });

  it.each([
    ['an empty buffer', new Uint8Array(0)],
    ['seven bytes', text('PROF\x02\x00\x00')],
    ['text only', text('Profiler Status:\r\nEnabled: YES\r\n')],
    ['an unsupported version only', concat(text('PROF\x07\x00\x00\x00'), noise(100))],
    ['a version-5 header of 20 bytes', header(5, 0).subarray(0, 20)],
  ])('finds nothing in %s', (_case, bytes) => {
    expect(findProfFrame(bytes)).toBeNull();
    expect(findCompleteProfFrame(bytes)).toBeNull();
  });

  it('reports the first incomplete block when no block is complete', () => {
    const bytes = concat(noise(5), block(2, 3).subarray(0, 60), header(3, 9));
    expect(findProfFrame(bytes)).toEqual({ offset: 5, length: 92, complete: false });
    expect(findCompleteProfFrame(bytes)).toBeNull();
  });

  it('finds a block that ends exactly at the end of the buffer and not one a byte short', () => {
    const whole = concat(noise(10), block(5, 4, true));
    expect(findProfFrame(whole)).toEqual({ offset: 10, length: whole.length - 10, complete: true });
    expect(findProfFrame(whole.subarray(0, whole.length - 1))?.complete).toBe(false);
  });

  it('measures the largest block a header can declare', () => {
    const bytes = new Uint8Array(3_145_812);
    bytes.set(header(5, 65535, 1));
    expect(findProfFrame(bytes)).toEqual({ offset: 0, length: 3_145_812, complete: true });
  });

  it('reads a buffer that is a view into a larger one', () => {
    const outer = concat(noise(7), block(2, 3), noise(7));
    expect(findCompleteProfFrame(outer.subarray(3, 3 + 4 + 92))).toEqual({ offset: 4, length: 92 });
  });
});
