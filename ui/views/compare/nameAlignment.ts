// Matching unresolved names ("0x08001234") to resolved ones by address, allowed only between
// captures of the same target build, where one address is one function.
import type { DumpParseResult, DumpRecord } from '../../model';
import { isSameTargetBuild } from './buildIdentity';

export function isHexPlaceholderName(name: string): boolean {
  return /^0[xX][0-9a-fA-F]+$/.test(name);
}

// Address -> name, for the addresses (other than 0) that carry exactly one real name.
export function uniqueNamesByAddress(
  records: readonly DumpRecord[],
  addressOf: (record: DumpRecord) => number,
  nameOf: (record: DumpRecord) => string,
): Map<number, string> {
  const names = new Map<number, Set<string>>();
  for (const record of records) {
    const address = addressOf(record);
    const name = nameOf(record);
    if (address === 0 || name === '' || isHexPlaceholderName(name)) continue;
    let set = names.get(address);
    if (!set) names.set(address, (set = new Set()));
    set.add(name);
  }
  const unique = new Map<number, string>();
  for (const [address, set] of names) {
    if (set.size === 1) unique.set(address, set.values().next().value as string);
  }
  return unique;
}

export interface NameAlignment {
  baseline: readonly DumpRecord[];
  current: readonly DumpRecord[];
  addressFallbackUsed: boolean;
}

export function alignNamesByAddress(
  baseline: DumpParseResult,
  current: DumpParseResult,
): NameAlignment {
  if (!isSameTargetBuild(baseline, current)) {
    return { baseline: baseline.records, current: current.records, addressFallbackUsed: false };
  }
  const both = baseline.records.concat(current.records);
  const functions = uniqueNamesByAddress(
    both,
    (r) => r.fnAddress,
    (r) => r.functionName,
  );
  const callers = uniqueNamesByAddress(
    both,
    (r) => r.callerSite,
    (r) => r.callerName,
  );
  let replaced = false;
  const align = (record: DumpRecord): DumpRecord => {
    const functionName = isHexPlaceholderName(record.functionName)
      ? functions.get(record.fnAddress)
      : undefined;
    const callerName = isHexPlaceholderName(record.callerName)
      ? callers.get(record.callerSite)
      : undefined;
    if (functionName === undefined && callerName === undefined) return record;
    replaced = true;
    return {
      ...record,
      functionName: functionName ?? record.functionName,
      callerName: callerName ?? record.callerName,
    };
  };
  const aligned = {
    baseline: baseline.records.map(align),
    current: current.records.map(align),
  };
  return { ...aligned, addressFallbackUsed: replaced };
}
