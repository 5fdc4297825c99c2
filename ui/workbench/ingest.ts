import type { DumpParseResult } from '../model';
import type { NamedSnapshot } from '../symbols/types';
import type { SnapshotBookkeeping } from './snapshotBookkeeping';

export interface IngestOptions {
  readonly salvage: boolean;
  readonly bookkeeping: SnapshotBookkeeping;
  readonly decode: (bytes: Uint8Array, salvage: boolean) => Promise<DumpParseResult>;
  // Names the functions from the loaded (or cached) symbols; null leaves the snapshot unnamed.
  readonly nameSnapshot: (dump: DumpParseResult) => Promise<NamedSnapshot | null>;
}

// Decodes snapshot bytes and names them when symbols allow; decoding errors propagate.
export async function ingestDumpBytes(
  bytes: Uint8Array,
  options: IngestOptions,
): Promise<DumpParseResult> {
  const { bookkeeping, salvage } = options;
  const decoded = await options.decode(bytes, salvage);
  if (salvage) bookkeeping.salvagedSnapshots.add(decoded);
  const named = await options.nameSnapshot(decoded);
  if (!named) return decoded;
  if (salvage) bookkeeping.salvagedSnapshots.add(named.dump);
  bookkeeping.snapshotSymbolInfo.set(named.dump, {
    elf: named.elf,
    symbolCount: named.symbolCount,
  });
  return named.dump;
}
