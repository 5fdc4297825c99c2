// CRC-32 with the reflected polynomial 0xEDB88320: snapshots, crash headers, stream frames and
// the whole-file checksum of an ELF image. Bitwise, so it needs no table.
export function crc32Update(crc: number, bytes: Uint8Array): number {
  let c = crc | 0;
  for (const byte of bytes) {
    c ^= byte;
    // -(c & 1) is all ones when the bit shifted out is 1: no branch to mispredict.
    for (let bit = 0; bit < 8; bit++) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return c >>> 0;
}

// The finished CRC-32 of `bytes`.
export function crc32(bytes: Uint8Array): number {
  return (crc32Update(0xffffffff, bytes) ^ 0xffffffff) >>> 0;
}
