import { errorMessage } from '../platform';
import type { WatchedFile, WatchedFileRead, WatchKind } from './watchCommands';

export interface WatchEntry {
  readonly file: WatchedFile;
  revision: string | null;
  pending: WatchedFileRead | null;
  error: string | null;
}

export type WatchRead = (
  id: number,
  previousRevision: string | null,
) => Promise<WatchedFileRead | null>;
export type WatchReload = (
  kind: WatchKind,
  file: WatchedFile,
  bytes: Uint8Array,
  isCurrent: () => boolean,
) => Promise<boolean>;

const pollOrder: readonly WatchKind[] = ['elf', 'snapshot'];

// Reloads a watched file only once its new content has read the same twice in a row, so a
// half-written file is never loaded; at most one reload per pass.
export class FileWatchPoller {
  readonly entries = new Map<WatchKind, WatchEntry>();
  private busy = false;

  constructor(
    private readonly read: WatchRead,
    private readonly reload: WatchReload,
    private readonly reportError: (text: string) => void,
  ) {}

  set(kind: WatchKind, file: WatchedFile): WatchedFile | undefined {
    const removed = this.stop(kind);
    this.entries.set(kind, { file, revision: null, pending: null, error: null });
    return removed;
  }

  stop(kind: WatchKind): WatchedFile | undefined {
    const removed = this.entries.get(kind);
    this.entries.delete(kind);
    return removed?.file;
  }

  async poll(): Promise<void> {
    if (this.busy) return;
    this.busy = true;
    try {
      for (const kind of pollOrder) {
        const entry = this.entries.get(kind);
        if (entry && (await this.pollEntry(kind, entry))) return;
      }
    } finally {
      this.busy = false;
    }
  }

  // True when this entry's reload ended the pass.
  private async pollEntry(kind: WatchKind, entry: WatchEntry): Promise<boolean> {
    const isCurrent = () => this.entries.get(kind) === entry;
    let reading = true;
    try {
      const answer = await this.read(entry.file.id, entry.revision);
      if (!isCurrent()) return false;
      if (answer !== null) {
        entry.revision = answer.revision;
        entry.pending = answer;
        return false;
      }
      if (entry.pending === null) return false;
      reading = false;
      const applied = await this.reload(
        kind,
        entry.file,
        Uint8Array.from(entry.pending.bytes),
        isCurrent,
      );
      if (applied && isCurrent()) {
        entry.pending = null;
        entry.error = null;
      }
      return true;
    } catch (failure) {
      if (!isCurrent()) return false;
      if (reading) entry.revision = null;
      entry.pending = null;
      const text = `Auto-reload ${entry.file.name}: ${errorMessage(failure)}. Last valid data preserved; watching for recovery.`;
      if (text !== entry.error) this.reportError(text);
      entry.error = text;
      return false;
    }
  }
}
