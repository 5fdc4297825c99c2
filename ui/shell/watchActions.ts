import { releaseWatchFile, type WatchedFile, type WatchKind } from '../watch/watchCommands';
import { importSymbolsFile } from '../symbols/importSymbols';
import { importSnapshotFile } from './snapshotImport';
import type { WorkbenchRoot } from './workbenchRoot';

export const watchPollIntervalMs = 1000;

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
