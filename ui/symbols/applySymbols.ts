import type { DumpParseResult } from '../model';
import { buildSymbolIndex, lookupSymbol } from './lookup';
import type { SymbolMap } from './types';

// A copy of the snapshot whose functions and callers are named from the symbols; records the
// symbols do not cover keep their names.
export function applySymbolsToSnapshot(
  snapshot: DumpParseResult,
  symbols: SymbolMap,
): DumpParseResult {
  const index = buildSymbolIndex(symbols);
  const records = snapshot.records.map((record) => {
    const fn = lookupSymbol(record.fnAddress, index);
    const named = { ...record };
    if (fn) {
      named.functionName = fn.name;
      named.sourceLocation = fn.source;
      if (fn.demangled !== undefined) named.demangledName = fn.demangled;
    }
    named.callerName =
      record.callerSite === 0
        ? '<root>'
        : (lookupSymbol(record.callerSite, index)?.name ?? record.callerName);
    return named;
  });
  return { ...snapshot, records };
}
