import type { DumpParseResult, StreamParseResult } from '../model';
import type { SnapshotSymbolInfo } from '../symbols/types';

// What the workbench knows about a snapshot object beyond its contents. Keyed by identity:
// snapshots are never changed in place, so each mark follows the very object the session
// holds and disappears with it.
export class SnapshotBookkeeping {
  readonly snapshotSymbolInfo = new WeakMap<DumpParseResult, SnapshotSymbolInfo>();
  readonly salvagedSnapshots = new WeakSet<DumpParseResult>();
  readonly uncheckedStreams = new WeakSet<StreamParseResult>();
}
