import { invoke } from '../platform';

export type WatchKind = 'elf' | 'snapshot';

export interface WatchedFile {
  id: number;
  name: string;
  path: string;
}

export type WatchedFiles = ReadonlyMap<WatchKind, WatchedFile>;

export interface WatchedFileRead {
  revision: string;
  bytes: number[];
}

export function selectWatchFile(kind: WatchKind): Promise<WatchedFile | null> {
  return invoke<WatchedFile | null>('select_watch_file', { kind });
}

export function readWatchFile(
  id: number,
  previousRevision: string | null,
): Promise<WatchedFileRead | null> {
  return invoke<WatchedFileRead | null>('read_watch_file', { id, previousRevision });
}

export function releaseWatchFile(id: number): Promise<unknown> {
  return invoke('release_watch_file', { id });
}
