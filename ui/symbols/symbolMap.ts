import type { SymbolEntry, SymbolMap } from './types';

// A symbol table in ascending key order, whatever order its entries were stored in.
export function sortedSymbolMap(entries: ReadonlyMap<number, SymbolEntry>): SymbolMap {
  return new Map([...entries].sort(([a], [b]) => a - b));
}

// The identifier of the text symbol formats: a letter or "_", then letters, digits, "_", "$"
// or ".", all ASCII.
export const identifierPattern = '[A-Za-z_][A-Za-z0-9_$.]*';
