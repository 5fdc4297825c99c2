import { describe, expect, it } from 'vitest';

import { base64Into, base64Length } from './base64';

describe('base64Length and base64Into', () => {
  it.each([
    ['', []],
    ['QQ==', [0x41]],
    ['QUI=', [0x41, 0x42]],
    ['QUJD', [0x41, 0x42, 0x43]],
    ['QUJDRA', [0x41, 0x42, 0x43, 0x44]],
    ['QUJDREU', [0x41, 0x42, 0x43, 0x44, 0x45]],
    ['//79', [0xff, 0xfe, 0xfd]],
  ])('%s holds %j', (text, bytes) => {
    expect(base64Length(text)).toBe(bytes.length);
    // Decoded into a buffer that is longer and holds other bytes: only the start is written.
    const target = new Uint8Array(bytes.length + 3).fill(7);
    base64Into(text, target);
    expect(Array.from(target)).toEqual([...bytes, 7, 7, 7]);
  });
});
