import type { DumpParseResult, StreamParseResult } from './types';

// Where the current snapshot came from.
export type SessionSource = 'FILE' | 'HARDWARE' | 'DEMO';

export interface HistoryRun {
  readonly id: number;
  readonly label: string;
  readonly source: SessionSource;
  readonly dump: DumpParseResult;
}

// Everything the user is looking at. Snapshots and streams are immutable values compared by
// identity: a run "holds" the current snapshot only when it is the very same object.
export interface SessionState {
  readonly source: SessionSource;
  readonly currentDump: DumpParseResult | null;
  readonly baselineDump: DumpParseResult | null;
  readonly streamData: StreamParseResult | null;
  readonly history: readonly HistoryRun[];
  readonly nextSnapshotId: number;
  readonly autoRetain: boolean;
  readonly currentLabel: string;
}

// The demo's three datasets; the demo module builds them.
export interface DemoData {
  readonly snapshot: DumpParseResult;
  readonly baseline: DumpParseResult;
  readonly stream: StreamParseResult;
}

export const maxHistoryRuns = 20;

export const noSnapshotToRenameText = 'Load a snapshot before updating its symbols.';
export const nothingToKeepText = 'Load or capture a real snapshot before keeping a run.';
export const historyFullText = 'History is full. Remove a run before keeping another.';
export const runGoneText = 'Snapshot is no longer in session history.';

export function newSession(): SessionState {
  return {
    source: 'FILE',
    currentDump: null,
    baselineDump: null,
    streamData: null,
    history: [],
    nextSnapshotId: 1,
    autoRetain: false,
    currentLabel: 'New Session',
  };
}

export function newDemoSession(demo: DemoData): SessionState {
  return {
    ...newSession(),
    source: 'DEMO',
    currentDump: demo.snapshot,
    baselineDump: demo.baseline,
    streamData: demo.stream,
    currentLabel: 'Demo',
  };
}

// A demo live tick: the demo's current snapshot advances; any other session stays as it is.
export function withDemoSnapshot(state: SessionState, dump: DumpParseResult): SessionState {
  return state.source === 'DEMO' ? { ...state, currentDump: dump } : state;
}

export function defaultSnapshotLabel(source: SessionSource): string {
  return source === 'FILE' ? 'Imported snapshot' : 'Hardware capture';
}

export function setCurrentSnapshot(
  state: SessionState,
  dump: DumpParseResult,
  source: SessionSource,
  label: string = defaultSnapshotLabel(source),
): SessionState {
  const next: SessionState = {
    ...state,
    source,
    currentDump: dump,
    streamData: null,
    currentLabel: label,
    baselineDump: state.source === 'DEMO' ? null : state.baselineDump,
  };
  return next.autoRetain ? keepCurrentRun(next, true) : next;
}

// Symbols renamed the shown snapshot: the baseline and kept runs that are that very object
// follow it, so every place shows the same names.
export function replaceCurrentSnapshot(state: SessionState, dump: DumpParseResult): SessionState {
  const old = state.currentDump;
  if (old === null) throw new Error(noSnapshotToRenameText);
  return {
    ...state,
    currentDump: dump,
    baselineDump: state.baselineDump === old ? dump : state.baselineDump,
    history: state.history.map((run) => (run.dump === old ? { ...run, dump } : run)),
  };
}

export function isCurrentKept(state: SessionState): boolean {
  return state.currentDump !== null && state.history.some((run) => run.dump === state.currentDump);
}

export function keepCurrentRun(state: SessionState, force = false): SessionState {
  const dump = state.currentDump;
  if (state.source === 'DEMO' || dump === null) throw new Error(nothingToKeepText);
  if (isCurrentKept(state)) return state;
  if (!force && state.history.length >= maxHistoryRuns) throw new Error(historyFullText);
  const run: HistoryRun = {
    id: state.nextSnapshotId,
    label: state.currentLabel,
    source: state.source,
    dump,
  };
  return {
    ...state,
    history: [...state.history, run].slice(-maxHistoryRuns),
    nextSnapshotId: state.nextSnapshotId + 1,
  };
}

export function selectHistoryRun(
  state: SessionState,
  id: number,
  asBaseline = false,
): SessionState {
  const run = state.history.find((r) => r.id === id);
  if (!run) throw new Error(runGoneText);
  if (asBaseline) return { ...state, baselineDump: run.dump };
  return {
    ...state,
    source: run.source,
    currentDump: run.dump,
    currentLabel: run.label,
    streamData: null,
  };
}

export function setSessionStream(state: SessionState, stream: StreamParseResult): SessionState {
  const leavingDemo = state.source === 'DEMO';
  return {
    ...state,
    source: 'FILE',
    currentDump: leavingDemo ? null : state.currentDump,
    baselineDump: leavingDemo ? null : state.baselineDump,
    streamData: stream,
  };
}

export function setSessionBaseline(state: SessionState, dump: DumpParseResult): SessionState {
  if (state.source !== 'DEMO') return { ...state, baselineDump: dump };
  return {
    ...state,
    source: 'FILE',
    currentDump: null,
    streamData: null,
    baselineDump: dump,
  };
}

export const maxRunLabelLength = 80;

export function renameHistoryRun(state: SessionState, id: number, label: string): SessionState {
  const clipped = label.slice(0, maxRunLabelLength);
  return {
    ...state,
    history: state.history.map((run) => (run.id === id ? { ...run, label: clipped } : run)),
  };
}

// Dropping runs never touches the loaded current snapshot or baseline, and ids keep counting.
export function removeHistoryRun(state: SessionState, id: number): SessionState {
  return { ...state, history: state.history.filter((run) => run.id !== id) };
}

export function clearHistory(state: SessionState): SessionState {
  return { ...state, history: [] };
}

export function setAutoRetain(state: SessionState, autoRetain: boolean): SessionState {
  return { ...state, autoRetain };
}
