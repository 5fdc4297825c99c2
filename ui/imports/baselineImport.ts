import { decodeChosenFile } from './chosenFileLoad';
import { setSessionBaseline } from '../model/session';
import type { WorkbenchRoot } from '../workbench/rootTypes';

// Imports a snapshot file as the baseline of the comparison. A watched snapshot file keeps
// being watched: it feeds the current snapshot, not the baseline.
export async function importBaselineFile(root: WorkbenchRoot, file: File): Promise<boolean> {
  const dump = await decodeChosenFile(root, file, (bytes) => root.ingestDumpBytes(bytes), {
    title: 'Baseline import failed',
    guidance:
      'The previous baseline is retained. Choose a valid snapshot from the intended build and scope.',
  });
  if (!dump) return false;

  root.updateSession((session) => setSessionBaseline(session, dump));
  root.ui.setInspectorOpen(false);
  root.ui.setStatusMessage(
    `Loaded baseline ${file.name} (${dump.records.length} records, session 0x${dump.header.sessionId.toString(16).toUpperCase()})`,
  );
  return true;
}
