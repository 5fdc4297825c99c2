import type { DumpParseResult } from '../model';
import { errorMessage } from '../target/linkErrors';
import { setSessionBaseline } from './session';
import type { WorkbenchRoot } from './workbenchRoot';

// Imports a snapshot file as the baseline of the comparison. A watched snapshot file keeps
// being watched: it feeds the current snapshot, not the baseline.
export async function importBaselineFile(root: WorkbenchRoot, file: File): Promise<boolean> {
  const ticket = root.captureGeneration.advance();
  root.ui.setIsLive(false);
  const overtaken = () => !root.captureGeneration.isCurrent(ticket);

  let dump: DumpParseResult;
  try {
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (overtaken()) return false;
    dump = await root.ingestDumpBytes(bytes);
  } catch (failure) {
    if (overtaken()) return false;
    root.guard.showOperationError(
      'Baseline import failed',
      `${file.name}: ${errorMessage(failure)}`,
      'The previous baseline is retained. Choose a valid snapshot from the intended build and scope.',
    );
    return false;
  }
  if (overtaken()) return false;

  root.updateSession((session) => setSessionBaseline(session, dump));
  root.ui.setInspectorOpen(false);
  root.ui.setStatusMessage(
    `Loaded baseline ${file.name} (${dump.records.length} records, session 0x${dump.header.sessionId.toString(16).toUpperCase()})`,
  );
  return true;
}
