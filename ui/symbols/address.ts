// The key of a code address in a symbol table: its low 32 bits as an unsigned number, with
// bit 0 (the Thumb bit of 32-bit Arm code) cleared, so an odd Thumb address and its even
// function start meet under one key.
export function normalizeCodeAddress(address: number): number {
  return (address & 0xfffffffe) >>> 0;
}

// The key of an address written in hexadecimal digits (no prefix). Only the last eight digits
// are read: longer addresses exceed a double's exact range, and the key keeps the low 32 bits.
export function hexAddressKey(digits: string): number {
  return normalizeCodeAddress(Number.parseInt(digits.slice(-8), 16));
}

// Whether hexadecimal digits spell an address greater than 0, at any length.
export function isNonZeroHex(digits: string): boolean {
  return /[1-9a-f]/i.test(digits);
}
