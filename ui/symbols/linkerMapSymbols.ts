import { hexAddressKey, isNonZeroHex } from './address';
import { identifierPattern, sortedSymbolMap } from './symbolMap';
import type { SymbolEntry, SymbolMap } from './types';

// " .text.NAME", with anything after it.
const functionSection = new RegExp(`^\\s*\\.text\\.(${identifierPattern})(.*)$`);
// Indented "0xADDRESS [0xSIZE] TOKEN": TOKEN is an input object or a symbol name.
const addressLine = /^\s+0x([0-9A-Fa-f]{6,16})\s+(?:0x[0-9A-Fa-f]+\s+)?(\S+)/;
const leadingIdentifier = new RegExp(`^${identifierPattern}`);

// An input object or archive member: "fw.o", "lib.a(mem.o)", and any path with directories
// ("build/fw.o", "/abs/fw.o", "C:\src\fw.obj") — never a symbol name.
function isObjectToken(token: string, identifier: string): boolean {
  return /[\\/]/.test(token) || /\.(?:o|obj|a)$/.test(identifier) || /\.(?:o|obj)$/.test(token);
}

// Reads a GNU ld map: each function section names the code at the address of its object line
// (that is how static functions get named), and each symbol line names its address.
export function parseLinkerMapSymbols(text: string): SymbolMap {
  const symbols = new Map<number, SymbolEntry>();
  let pending: string | null = null;

  // An object line: it places the pending function section, when its address is a real one.
  const placePending = (digits: string) => {
    if (pending === null || !isNonZeroHex(digits)) return;
    symbols.set(hexAddressKey(digits), { name: pending });
    pending = null;
  };

  for (const line of text.split(/\r?\n/)) {
    const section = functionSection.exec(line);
    if (section) {
      pending = section[1] ?? null;
      // A short section name shares its line with the address and object: place it there
      // rather than let the name wait for the object line of some later, unrelated section.
      const sameLine = addressLine.exec(section[2] ?? '');
      if (sameLine) {
        const [, digits = '', token = ''] = sameLine;
        if (isObjectToken(token, leadingIdentifier.exec(token)?.[0] ?? '')) placePending(digits);
      }
      continue;
    }
    const match = addressLine.exec(line);
    if (!match) continue;
    const [, digits = '', token = ''] = match;
    const identifier = leadingIdentifier.exec(token)?.[0];
    if (isObjectToken(token, identifier ?? '')) {
      placePending(digits);
    } else if (identifier !== undefined && isNonZeroHex(digits)) {
      symbols.set(hexAddressKey(digits), { name: identifier });
      pending = null;
    }
  }
  return sortedSymbolMap(symbols);
}
