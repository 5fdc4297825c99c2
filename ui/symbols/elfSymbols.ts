import { hasNativeHost } from '../platform';
import { normalizeCodeAddress } from './address';
import { dwarfLoadElf } from './dwarfCommands';
import { parseElf32SymbolsStrict } from './elf32Symbols';
import { parseSymbolFile } from './parseSymbolFile';
import { sortedSymbolMap } from './symbolMap';
import type { ElfSymbolLoad, SymbolEntry } from './types';

// The symbols of an ELF image: the front end's own ELF32 reader, and in the desktop host the
// native function list merged over it (demangled names, DWARF sources, 64-bit files), with the
// native image handle for resolving caller sites later. `strict` refuses incomplete files.
export async function loadElfSymbols(bytes: Uint8Array, strict = false): Promise<ElfSymbolLoad> {
  const own = strict ? parseElf32SymbolsStrict(bytes) : parseSymbolFile(bytes);
  if (!hasNativeHost()) return { symbols: own };
  const loaded = await dwarfLoadElf(bytes);
  const symbols = new Map<number, SymbolEntry>(own);
  for (const fn of loaded.functions) {
    const key = normalizeCodeAddress(fn.address);
    if (key === 0 || !fn.name) continue;
    const earlier = symbols.get(key);
    const source = fn.source ?? earlier?.source;
    const size = fn.size > 0 ? fn.size : earlier?.size;
    symbols.set(key, {
      name: fn.name,
      ...(fn.demangled !== null && { demangled: fn.demangled }),
      ...(source !== undefined && { source }),
      ...(size !== undefined && { size }),
    });
  }
  return {
    symbols: sortedSymbolMap(symbols),
    dwarfHandle: loaded.handle,
    hasDwarf: loaded.hasDwarf,
    architecture: loaded.architecture,
  };
}
