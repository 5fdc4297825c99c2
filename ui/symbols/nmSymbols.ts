import { hexAddressKey, isNonZeroHex } from './address';
import { identifierPattern, sortedSymbolMap } from './symbolMap';
import type { SymbolEntry, SymbolMap } from './types';

// "address type name" with a code type letter (text or weak); the name ends at whitespace or
// the end of the line, so a trailing location (nm -l) is allowed but a signature is not cut.
const nmLine = new RegExp(`^([0-9A-Fa-f]{6,16})\\s+[tTwW]\\s+(${identifierPattern})(?:\\s|$)`);

// Reads nm output: code symbols only, address 0 skipped.
export function parseNmSymbols(text: string): SymbolMap {
  const symbols = new Map<number, SymbolEntry>();
  for (const line of text.split(/\r?\n/)) {
    const match = nmLine.exec(line.trim());
    if (!match) continue;
    const [, digits = '', name = ''] = match;
    if (isNonZeroHex(digits)) symbols.set(hexAddressKey(digits), { name });
  }
  return sortedSymbolMap(symbols);
}
