import { describe, expect, it } from 'vitest';

import {
  clearHistory,
  historyFullText,
  keepCurrentRun,
  maxHistoryRuns,
  newDemoSession,
  newSession,
  nothingToKeepText,
  noSnapshotToRenameText,
  removeHistoryRun,
  renameHistoryRun,
  replaceCurrentSnapshot,
  runGoneText,
  selectHistoryRun,
  setAutoRetain,
  setCurrentSnapshot,
  setSessionBaseline,
  setSessionStream,
  type HistoryRun,
  type SessionState,
} from './session';
import { makeDump, makeStream } from './testing/snapshots';

// Freezing every input proves the functions never change the state they are given.
function frozen(state: SessionState): SessionState {
  for (const run of state.history) Object.freeze(run);
  Object.freeze(state.history);
  return Object.freeze(state);
}

function withRuns(count: number, autoRetain = false): SessionState {
  let state = setAutoRetain(newSession(), true);
  for (let i = 0; i < count; i++) state = setCurrentSnapshot(state, makeDump(), 'HARDWARE');
  return frozen(setAutoRetain(state, autoRetain));
}

function demo(): SessionState {
  return frozen(
    newDemoSession({
      snapshot: makeDump(),
      baseline: makeDump(),
      stream: makeStream(),
    }),
  );
}

const ids = (state: SessionState) => state.history.map((run) => run.id);

describe('session functions', () => {
  it('starts empty and the demo session holds all three demo values', () => {
    expect(newSession()).toEqual({
      source: 'FILE',
      currentDump: null,
      baselineDump: null,
      streamData: null,
      history: [],
      nextSnapshotId: 1,
      autoRetain: false,
      currentLabel: 'New Session',
    });
    const data = {
      snapshot: makeDump(),
      baseline: makeDump(),
      stream: makeStream(),
    };
    const state = newDemoSession(data);
    expect(state).toMatchObject({
      source: 'DEMO',
      currentLabel: 'Demo',
      history: [],
    });
    expect(state.currentDump).toBe(data.snapshot);
    expect(state.baselineDump).toBe(data.baseline);
    expect(state.streamData).toBe(data.stream);
  });

  it.each([
    ['FILE', undefined, 'Imported snapshot'],
    ['HARDWARE', undefined, 'Hardware capture'],
    ['FILE', 'run.bin', 'run.bin'],
  ] as const)('labels a %s snapshot given %s as %s', (source, label, expected) => {
    const state = setCurrentSnapshot(frozen(newSession()), makeDump(), source, label);
    expect(state.currentLabel).toBe(expected);
    expect(state.source).toBe(source);
  });

  it('keeps the 20 newest runs with auto-retain and never reuses an id', () => {
    const state = withRuns(maxHistoryRuns + 1, true);
    expect(ids(state)).toEqual(Array.from({ length: 20 }, (_, i) => i + 2));
    expect(state.nextSnapshotId).toBe(22);
    expect(state.history.at(-1)?.dump).toBe(state.currentDump);
  });

  it('refuses a manual keep at 20 runs; removing one frees a slot with the next id', () => {
    const full = withRuns(20);
    const next = frozen(setCurrentSnapshot(full, makeDump(), 'FILE', 'b.bin'));
    expect(() => keepCurrentRun(next)).toThrow(historyFullText);
    const kept = keepCurrentRun(frozen(removeHistoryRun(next, 4)));
    expect(kept.history).toHaveLength(20);
    expect(kept.history.at(-1)).toMatchObject({
      id: 21,
      label: 'b.bin',
      source: 'FILE',
    });
  });

  it('continues the ids after the history was cleared', () => {
    const cleared = frozen(clearHistory(withRuns(7)));
    const state = keepCurrentRun(frozen(setCurrentSnapshot(cleared, makeDump(), 'HARDWARE')));
    expect(ids(state)).toEqual([8]);
  });

  it('keeps the same snapshot only once, even when forced', () => {
    const once = frozen(
      keepCurrentRun(frozen(setCurrentSnapshot(newSession(), makeDump(), 'FILE'))),
    );
    expect(keepCurrentRun(once)).toBe(once);
    const full = withRuns(20);
    expect(keepCurrentRun(full, true)).toBe(full);
  });

  it.each([
    ['without a current snapshot', frozen(newSession()), nothingToKeepText],
    ['in the demo', demo(), nothingToKeepText],
  ])('refuses to keep %s', (_name, state, text) => {
    expect(() => keepCurrentRun(state)).toThrow(text);
    expect(() => keepCurrentRun(state, true)).toThrow(text);
  });

  it('turning auto-retain on keeps nothing until the next snapshot', () => {
    const shown = frozen(setCurrentSnapshot(newSession(), makeDump(), 'FILE'));
    const on = frozen(setAutoRetain(shown, true));
    expect(on.history).toEqual([]);
    expect(ids(setCurrentSnapshot(on, makeDump(), 'FILE'))).toEqual([1]);
  });

  it('replaces the snapshot object in the baseline and in the runs that hold it', () => {
    const old = makeDump();
    const other = makeDump();
    let state = setAutoRetain(newSession(), true);
    state = setCurrentSnapshot(state, other, 'FILE', 'other');
    state = setCurrentSnapshot(state, old, 'HARDWARE');
    state = frozen({ ...state, baselineDump: old });
    const named = makeDump();
    const next = replaceCurrentSnapshot(state, named);
    expect(next.currentDump).toBe(named);
    expect(next.baselineDump).toBe(named);
    expect(next.history.map((r) => r.dump)).toEqual([other, named]);
    expect(next.history[1]).toMatchObject({
      id: 2,
      label: 'Hardware capture',
      source: 'HARDWARE',
    });
    expect(next.history[0]?.dump).toBe(other);

    const otherBaseline = frozen({ ...state, baselineDump: other });
    expect(replaceCurrentSnapshot(otherBaseline, named).baselineDump).toBe(other);
    expect(() => replaceCurrentSnapshot(frozen(newSession()), named)).toThrow(
      noSnapshotToRenameText,
    );
  });

  it('selects a run as current (stream dropped, baseline kept) or as baseline only', () => {
    const base = makeDump();
    let state = setAutoRetain(newSession(), true);
    state = setCurrentSnapshot(state, makeDump(), 'HARDWARE');
    state = setAutoRetain(setCurrentSnapshot(state, makeDump(), 'FILE', 'x.bin'), false);
    state = frozen({ ...state, baselineDump: base, streamData: makeStream() });
    const [first] = state.history as [HistoryRun];

    const current = selectHistoryRun(state, first.id);
    expect(current).toMatchObject({
      source: 'HARDWARE',
      currentLabel: 'Hardware capture',
      streamData: null,
    });
    expect(current.currentDump).toBe(first.dump);
    expect(current.baselineDump).toBe(base);

    const asBaseline = selectHistoryRun(state, first.id, true);
    expect(asBaseline).toEqual({ ...state, baselineDump: first.dump });
    expect(() => selectHistoryRun(state, 99)).toThrow(runGoneText);
  });

  const fromDemo = demo();
  const fromHardware = frozen({
    ...setCurrentSnapshot(newSession(), makeDump(), 'HARDWARE'),
    baselineDump: makeDump(),
    streamData: makeStream(),
  });
  const dump = makeDump();
  const stream = makeStream();
  it.each([
    [
      'snapshot import leaving the demo',
      () => setCurrentSnapshot(fromDemo, dump, 'FILE', 'a.bin'),
      'FILE',
      dump,
      null,
      null,
    ],
    [
      'stream import leaving the demo',
      () => setSessionStream(fromDemo, stream),
      'FILE',
      null,
      null,
      stream,
    ],
    [
      'baseline import leaving the demo',
      () => setSessionBaseline(fromDemo, dump),
      'FILE',
      null,
      dump,
      null,
    ],
    [
      'snapshot import after a capture',
      () => setCurrentSnapshot(fromHardware, dump, 'FILE'),
      'FILE',
      dump,
      fromHardware.baselineDump,
      null,
    ],
    [
      'stream import after a capture',
      () => setSessionStream(fromHardware, stream),
      'FILE',
      fromHardware.currentDump,
      fromHardware.baselineDump,
      stream,
    ],
    [
      'baseline import after a capture',
      () => setSessionBaseline(fromHardware, dump),
      'HARDWARE',
      fromHardware.currentDump,
      dump,
      fromHardware.streamData,
    ],
  ])('%s', (_name, run, source, current, baseline, streamData) => {
    const state = run();
    expect(state.source).toBe(source);
    expect(state.currentDump).toBe(current);
    expect(state.baselineDump).toBe(baseline);
    expect(state.streamData).toBe(streamData);
  });

  it('renames a run clipped to 80 characters, without trimming', () => {
    const state = withRuns(2);
    const renamed = renameHistoryRun(state, 2, ` ${'x'.repeat(90)}`);
    expect(renamed.history[1]?.label).toBe(` ${'x'.repeat(79)}`);
    expect(renamed.history[0]).toBe(state.history[0]);
  });
});
