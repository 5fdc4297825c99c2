import type { SourceFrame } from '../model';
import { normalizeCodeAddress } from './address';
import type { SymbolMap } from './types';

export interface SymbolIndex {
  readonly map: SymbolMap;
  // The map's keys, ascending.
  readonly sortedAddresses: readonly number[];
}

export interface SymbolLookup {
  readonly name: string;
  readonly demangled?: string;
  // "??:0" when the symbol has none.
  readonly source: string;
}

// How far above a symbol an address still takes its name (the symbol's size plays no part).
export const symbolReach = 16_384;

export function buildSymbolIndex(map: SymbolMap): SymbolIndex {
  return { map, sortedAddresses: [...map.keys()].sort((a, b) => a - b) };
}

// The greatest key at or below `key`, by halving the sorted keys; undefined when none is.
function floorKey(sorted: readonly number[], key: number): number | undefined {
  let low = 0;
  let high = sorted.length;
  while (low < high) {
    const mid = (low + high) >>> 1;
    if ((sorted[mid] ?? 0) <= key) low = mid + 1;
    else high = mid;
  }
  return low > 0 ? sorted[low - 1] : undefined;
}

// Names an address: the symbol at its key, else the nearest symbol below within reach, with
// the distance appended ("main+0x40").
export function lookupSymbol(address: number, index?: SymbolIndex | null): SymbolLookup | null {
  if (!index || index.sortedAddresses.length === 0) return null;
  const key = normalizeCodeAddress(address);
  const exact = index.map.get(key);
  if (exact) {
    return exact.demangled === undefined
      ? { name: exact.name, source: exact.source ?? '??:0' }
      : { name: exact.name, demangled: exact.demangled, source: exact.source ?? '??:0' };
  }
  const below = floorKey(index.sortedAddresses, key);
  if (below === undefined || key - below >= symbolReach) return null;
  const entry = index.map.get(below);
  if (!entry) return null;
  const suffix = `+0x${(key - below).toString(16)}`;
  const name = entry.name + suffix;
  const source = entry.source ?? '??:0';
  return entry.demangled === undefined
    ? { name, source }
    : { name, demangled: entry.demangled + suffix, source };
}

// "file:line", or the file alone when the line is unknown; null without a file.
export function formatFrameLocation(frame?: SourceFrame | null): string | null {
  if (!frame?.file) return null;
  return frame.line ? `${frame.file}:${frame.line}` : frame.file;
}
