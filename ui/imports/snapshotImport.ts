import type { DumpParseResult } from '../model';
import { errorMessage } from '../platform';
import { setCurrentSnapshot } from '../model/session';
import type { WorkbenchRoot } from '../workbench/rootTypes';

export const snapshotCrcFailedText = 'Snapshot CRC-32 verification failed';

// Imports a snapshot file as the current snapshot: the user's import, or, given `stillCurrent`,
// the reload of a watched file, which decodes strictly and hands every failure to the poller.
// Both are named from the loaded symbols.
export async function importSnapshotFile(
  root: WorkbenchRoot,
  file: File,
  stillCurrent?: () => boolean,
): Promise<boolean> {
  const reload = stillCurrent !== undefined;
  if (!reload) root.stopWatching('snapshot');
  const ticket = root.captureGeneration.advance();
  const symbolTicket = root.symbolGeneration.current();
  root.ui.setIsLive(false);
  const overtaken = () =>
    !root.captureGeneration.isCurrent(ticket) ||
    (reload && (!stillCurrent() || !root.symbolGeneration.isCurrent(symbolTicket)));

  let dump: DumpParseResult;
  try {
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (overtaken()) return false;
    // A watched reload decodes strictly, whatever the salvage setting; both are named alike.
    dump = await root.ingestDumpBytes(bytes, reload ? false : root.salvageMode);
    if (reload && !dump.crcValid) throw new Error(snapshotCrcFailedText);
  } catch (failure) {
    if (reload) throw failure;
    // A failure that arrives after a newer load started says nothing about what is shown now.
    if (overtaken()) return false;
    root.guard.showOperationError(
      'Snapshot import failed',
      `${file.name}: ${errorMessage(failure)}`,
      'The last successful capture is retained. Choose a valid snapshot; enable salvage explicitly only if you accept damaged data.',
    );
    return false;
  }
  if (overtaken()) return false;

  root.updateSession((session) => setCurrentSnapshot(session, dump, 'FILE', file.name));
  root.ui.setSelectedRecord(dump.records[0] ?? null);
  root.ui.setInspectorOpen(false);
  root.ui.setStatusMessage(
    `Loaded ${file.name} (${file.size} bytes, PROF-BIN v${dump.header.version}, ${dump.records.length} records)`,
  );
  return true;
}
