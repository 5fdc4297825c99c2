import { describe, expect, it } from 'vitest';

import { crc32, crc32Update } from './crc32';

const ascii = (text: string) => new TextEncoder().encode(text);

describe('crc32Update', () => {
  it('gives the standard CRC-32 when started from 0xFFFFFFFF and finished with XOR', () => {
    expect(crc32(ascii('123456789'))).toBe(0xcbf43926);
    expect(crc32(new Uint8Array())).toBe(0);
    expect(crc32(new Uint8Array([0xff, 0x00, 0x80]))).toBe(0xac616edf);
  });

  it('continues a running value across pieces', () => {
    const whole = ascii('The quick brown fox jumps over the lazy dog');
    const running = crc32Update(crc32Update(0xffffffff, whole.subarray(0, 17)), whole.subarray(17));
    expect((running ^ 0xffffffff) >>> 0).toBe(0x414fa339);
  });
});
