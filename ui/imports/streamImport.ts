import { parseStream } from '../model';
import { decodeChosenFile } from './chosenFileLoad';
import { setSessionStream } from '../model/session';
import type { WorkbenchRoot } from '../workbench/rootTypes';

// Imports an event stream for the timeline. With salvage on, frames are taken without their
// CRC check and the stream is marked for the integrity warning.
export async function importStreamFile(root: WorkbenchRoot, file: File): Promise<boolean> {
  root.stopWatching('snapshot');
  const salvage = root.salvageMode;
  const decode = async (bytes: Uint8Array) => {
    const decoded = await parseStream(bytes, !salvage);
    if (salvage) root.bookkeeping.uncheckedStreams.add(decoded);
    return decoded;
  };
  const stream = await decodeChosenFile(root, file, decode, {
    title: 'Timeline import failed',
    guidance:
      'Choose a supported .stream or .stfr capture. Previous successfully loaded data is retained.',
  });
  if (!stream) return false;

  root.updateSession((session) => setSessionStream(session, stream));
  root.ui.setInspectorOpen(false);
  root.ui.setActiveView('timeline');
  root.ui.setStatusMessage(
    `Loaded stream ${file.name}: ${stream.events.length} events (${stream.stats.framesValid} valid frames)`,
  );
  return true;
}
