import type { DumpParseResult } from '../model';

// The symbol tables that name snapshot functions, and what the workbench keeps about the
// firmware image they came from.

// One symbol. Optional fields are left out rather than set to empty values.
export interface SymbolEntry {
  readonly name: string;
  // Only from the native function list, or a cached copy of it.
  readonly demangled?: string;
  // "file:line" or a bare file name, as the producer wrote it.
  readonly source?: string;
  // Bytes; positive when present.
  readonly size?: number;
}

// Code-address key (see `normalizeCodeAddress`) to symbol, iterated in ascending key order.
// A Map, not an object: keys stay numbers and no symbol name can collide with a built-in.
export type SymbolMap = ReadonlyMap<number, SymbolEntry>;

// The loaded firmware image: made by a symbol import of an ELF file, or rebuilt from the
// symbol cache (then without `dwarfHandle`).
export interface LoadedElfInfo {
  readonly name: string;
  // CRC-32 of the whole file; 0 when a restored copy has none.
  readonly checksum: number;
  // 64 lower-case hex digits, or null when no digest was available.
  readonly sha256: string | null;
  // The native image handle; absent without the desktop host and in restored copies.
  readonly dwarfHandle?: number;
  readonly hasDwarf?: boolean;
  readonly architecture?: string;
}

// What `loadElfSymbols` gives: the native fields only with the desktop host.
export interface ElfSymbolLoad {
  readonly symbols: SymbolMap;
  readonly dwarfHandle?: number;
  readonly hasDwarf?: boolean;
  readonly architecture?: string;
}

export type ElfVerificationState = 'unavailable' | 'match' | 'mismatch';

// The firmware build check: the toolbar's build badge shows `label` with `detail` as tooltip.
export interface ElfVerification {
  readonly state: ElfVerificationState;
  readonly label: string;
  readonly detail: string;
}

// The symbols a snapshot was named with.
export interface SnapshotSymbolInfo {
  // The loaded firmware image the names came from; null for text symbol files.
  readonly elf: LoadedElfInfo | null;
  readonly symbolCount: number;
}

// A decoded snapshot with its functions named, and the symbols that named it.
export interface NamedSnapshot extends SnapshotSymbolInfo {
  readonly dump: DumpParseResult;
}
