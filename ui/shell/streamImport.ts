import { parseStream, type StreamParseResult } from '../model';
import { errorMessage } from '../target/linkErrors';
import { setSessionStream } from './session';
import { stopWatching } from './watchActions';
import type { WorkbenchRoot } from './workbenchRoot';

// Imports an event stream for the timeline. With salvage on, frames are taken without their
// CRC check and the stream is marked for the integrity warning.
export async function importStreamFile(root: WorkbenchRoot, file: File): Promise<boolean> {
  stopWatching(root, 'snapshot');
  const ticket = root.captureGeneration.advance();
  root.ui.setIsLive(false);
  const overtaken = () => !root.captureGeneration.isCurrent(ticket);
  const salvage = root.salvageMode;

  let stream: StreamParseResult;
  try {
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (overtaken()) return false;
    stream = await parseStream(bytes, !salvage);
  } catch (failure) {
    if (overtaken()) return false;
    root.guard.showOperationError(
      'Timeline import failed',
      `${file.name}: ${errorMessage(failure)}`,
      'Choose a supported .stream or .stfr capture. Previous successfully loaded data is retained.',
    );
    return false;
  }
  if (salvage) root.bookkeeping.uncheckedStreams.add(stream);
  if (overtaken()) return false;

  root.updateSession((session) => setSessionStream(session, stream));
  root.ui.setInspectorOpen(false);
  root.ui.setActiveView('timeline');
  root.ui.setStatusMessage(
    `Loaded stream ${file.name}: ${stream.events.length} events (${stream.stats.framesValid} valid frames)`,
  );
  return true;
}
