import { parseElf32SymbolTable } from './elf32Symbols';
import { parseJsonSymbols } from './jsonSymbols';
import { parseLinkerMapSymbols } from './linkerMapSymbols';
import { parseNmSymbols } from './nmSymbols';
import type { SymbolMap } from './types';

const elfMagic = [0x7f, 0x45, 0x4c, 0x46];
const linkerMapMarkers = [
  'Memory Configuration',
  'Linker script and memory map',
  'Archive member included',
];

// Reads any supported symbol file, choosing the reader by content: ELF bytes, JSON, a GNU ld
// map, nm output, and failing those a map once more.
export function parseSymbolFile(input: Uint8Array | string): SymbolMap {
  if (typeof input !== 'string' && elfMagic.every((b, i) => input[i] === b))
    return parseElf32SymbolTable(input);
  const text = typeof input === 'string' ? input : new TextDecoder('utf-8').decode(input);
  const trimmed = text.trim();
  if (trimmed.startsWith('{') || trimmed.startsWith('[')) {
    try {
      return parseJsonSymbols(trimmed);
    } catch {
      // Not JSON after all: an nm listing or a map may still begin with a bracket.
    }
  }
  if (linkerMapMarkers.some((marker) => text.includes(marker))) return parseLinkerMapSymbols(text);
  const nm = parseNmSymbols(text);
  return nm.size > 0 ? nm : parseLinkerMapSymbols(text);
}
