import {
  releaseWatchFile,
  selectWatchFile,
  type WatchedFile,
  type WatchKind,
} from './watchCommands';
import { importSymbolsFile } from '../symbols/importSymbols';
import { errorMessage } from '../platform';
import { importSnapshotFile } from '../imports/snapshotImport';
import type { WorkbenchRoot } from '../workbench/rootTypes';

export const watchPollIntervalMs = 1000;

// Lets the user choose a file of `kind` and watches it in place of the kind's earlier file. A
// cancelled dialog keeps the earlier watch; a choice overtaken by a stop or another start of the
// kind while the dialog was open is released unused.
export async function startWatching(root: WorkbenchRoot, kind: WatchKind): Promise<void> {
  const counter = root.watchCounter(kind);
  const ticket = counter.advance();
  try {
    const file = await selectWatchFile(kind);
    if (file === null) return;
    if (!counter.isCurrent(ticket)) {
      await releaseWatchFile(file.id);
      return;
    }
    if (kind === 'snapshot') {
      root.captureGeneration.advance();
      root.ui.setIsLive(false);
    }
    const earlier = root.poller.set(kind, file);
    root.ui.setWatchedFiles((files) => new Map(files).set(kind, file));
    root.ui.setStatusMessage(
      `Watching ${file.path}. Reloading after two stable reads (1 second apart).`,
    );
    if (earlier) await releaseWatchFile(earlier.id);
  } catch (failure) {
    root.ui.setStatusMessage(`Cannot watch file: ${errorMessage(failure)}`);
  }
}

export function stopWatching(root: WorkbenchRoot, kind: WatchKind): void {
  root.watchCounter(kind).advance();
  const removed = root.poller.stop(kind);
  if (!removed) return;
  root.ui.setWatchedFiles((files) => {
    const next = new Map(files);
    next.delete(kind);
    return next;
  });
  releaseWatchFile(removed.id).catch((failure: unknown) =>
    root.ui.setStatusMessage(`Could not release file selection: ${String(failure)}`),
  );
}

// The poller's reload: the changed bytes as a file of the watched name, through the import of
// its kind in watched-reload mode.
export async function reloadWatchedFile(
  root: WorkbenchRoot,
  kind: WatchKind,
  file: WatchedFile,
  bytes: Uint8Array,
  isCurrent: () => boolean,
): Promise<boolean> {
  const copy = new File([bytes.slice()], file.name);
  return kind === 'snapshot'
    ? importSnapshotFile(root, copy, isCurrent)
    : importSymbolsFile(root, copy, isCurrent);
}

// Polls the watched files every second while the root is mounted; the returned clean-up stops
// the timer, ends both watches and releases their native selections.
export function startWatchPolling(root: WorkbenchRoot): () => void {
  const timer = setInterval(() => void root.poller.poll(), watchPollIntervalMs);
  return () => {
    clearInterval(timer);
    for (const kind of ['snapshot', 'elf'] as const) {
      root.watchCounter(kind).advance();
      const removed = root.poller.stop(kind);
      if (removed) {
        releaseWatchFile(removed.id).catch((failure: unknown) =>
          console.error('File watcher cleanup failed:', failure),
        );
      }
    }
  };
}
