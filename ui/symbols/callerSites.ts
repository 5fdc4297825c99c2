import type { DumpParseResult, SourceFrame } from '../model';
import { hasNativeHost } from '../platform';
import { applySymbolsToSnapshot } from './applySymbols';
import { dwarfResolveReturnAddresses } from './dwarfCommands';
import { formatFrameLocation } from './lookup';
import type { SymbolMap } from './types';

// The inlined source frames of every caller site, from the native image loaded with the
// symbols. Never fails: without the host or a handle, or when the native side refuses (an
// evicted image, more caller sites than one request may carry), the sites stay unresolved.
export async function resolveCallerSites(
  handle: number | null | undefined,
  snapshot: DumpParseResult,
): Promise<DumpParseResult> {
  if (!hasNativeHost() || handle === undefined || handle === null) return snapshot;
  const addresses = [
    ...new Set(snapshot.records.map((r) => r.callerSite >>> 0).filter((a) => a !== 0)),
  ];
  if (addresses.length === 0) return snapshot;
  const frames = new Map<number, SourceFrame[]>();
  try {
    // One request for all of them: the image is parsed once per request.
    for (const answer of await dwarfResolveReturnAddresses(handle, addresses)) {
      if (answer.frames.length > 0) frames.set(answer.address >>> 0, [...answer.frames]);
    }
  } catch {
    return snapshot;
  }
  if (frames.size === 0) return snapshot;
  const records = snapshot.records.map((record) => {
    const found = record.callerSite === 0 ? undefined : frames.get(record.callerSite >>> 0);
    if (!found) return record;
    const location =
      formatFrameLocation(found[0]) ??
      formatFrameLocation(found[found.length - 1]) ??
      record.callerSourceLocation;
    return {
      ...record,
      callerInlineFrames: found,
      ...(location !== undefined && { callerSourceLocation: location }),
    };
  });
  return { ...snapshot, records };
}

// Names a snapshot from the symbols, then resolves its caller sites.
export function symbolizeSnapshot(
  snapshot: DumpParseResult,
  symbols: SymbolMap,
  handle: number | null | undefined,
): Promise<DumpParseResult> {
  return resolveCallerSites(handle, applySymbolsToSnapshot(snapshot, symbols));
}
