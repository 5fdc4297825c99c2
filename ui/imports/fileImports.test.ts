import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { importBaselineFile } from './baselineImport';
import { loadDemo } from '../demo/demoActions';
import { setCurrentSnapshot, setSessionStream } from '../model/session';
import { importStreamFile } from './streamImport';
import { installFakeNativeHost } from '../platform/testing/fakeNativeHost';
import { recordingRoot, settle } from '../workbench/testing/recordingRoot';
import { makeDump, makeStream } from '../model/testing/snapshots';

let host: ReturnType<typeof installFakeNativeHost>;
beforeEach(() => {
  host = installFakeNativeHost();
});
afterEach(() => host.uninstall());

const file = (name: string) => new File([new Uint8Array(40)], name);

async function held(command: string, n = 0) {
  await settle();
  const call = host.held(command)[n];
  if (!call) throw new Error(`no ${command} call ${n}`);
  return call;
}

// A root showing a captured snapshot with a baseline and a stream, live capture on.
function loadedWorkbench() {
  const { root, ui } = recordingRoot();
  const shown = { current: makeDump(), baseline: makeDump(), stream: makeStream() };
  root.updateSession((s) =>
    setSessionStream(setCurrentSnapshot(s, shown.current, 'HARDWARE'), shown.stream),
  );
  root.updateSession((s) => ({ ...s, source: 'HARDWARE', baselineDump: shown.baseline }));
  return { root, ui, shown };
}

describe('baseline import', () => {
  it('sets the baseline and keeps the current snapshot and stream', async () => {
    const { root, ui, shown } = loadedWorkbench();
    const done = importBaselineFile(root, file('base.bin'));
    expect(ui.isLive).toBe(false);
    const dump = makeDump({ records: 3, sessionId: 0x92c798b0 });
    (await held('parse_dump_bytes')).reply(dump);
    await expect(done).resolves.toBe(true);
    expect(root.session.baselineDump).toEqual(dump);
    expect(root.session.currentDump).toBe(shown.current);
    expect(root.session.streamData).toBe(shown.stream);
    expect(ui).toMatchObject({
      status: 'Loaded baseline base.bin (3 records, session 0x92C798B0)',
      inspectorOpen: false,
    });
  });

  it('writes the session id without leading zeros', async () => {
    const { root, ui } = recordingRoot();
    const done = importBaselineFile(root, file('b.dump'));
    (await held('parse_dump_bytes')).reply(makeDump({ records: 1, sessionId: 0xab }));
    await done;
    expect(ui.status).toBe('Loaded baseline b.dump (1 records, session 0xAB)');
  });

  it('reports a failure and keeps the previous baseline', async () => {
    const { root, ui, shown } = loadedWorkbench();
    const done = importBaselineFile(root, file('bad.bin'));
    (await held('parse_dump_bytes')).fail('Dump file CRC mismatch');
    await expect(done).resolves.toBe(false);
    expect(root.session.baselineDump).toBe(shown.baseline);
    expect(ui.error).toEqual({
      title: 'Baseline import failed',
      detail: 'bad.bin: Dump file CRC mismatch',
      guidance:
        'The previous baseline is retained. Choose a valid snapshot from the intended build and scope.',
    });
  });

  it('leaves the demo: its current snapshot and stream go', async () => {
    const { root } = recordingRoot();
    loadDemo(root);
    const done = importBaselineFile(root, file('base.bin'));
    (await held('parse_dump_bytes')).reply(makeDump());
    await done;
    expect(root.session).toMatchObject({ source: 'FILE', currentDump: null, streamData: null });
  });
});

describe('stream import', () => {
  it('sets the stream, shows the timeline and reports events and valid frames', async () => {
    const { root, ui, shown } = loadedWorkbench();
    const done = importStreamFile(root, file('run.stfr'));
    const call = await held('parse_stream_bytes');
    expect(call.args).toMatchObject({ verifyCrc: true });
    const stream = {
      ...makeStream(),
      events: Array.from({ length: 5 }, (_, i) => ({
        eventType: 1,
        eventName: 'ENTER',
        ctxId: 0,
        deltaTicks: 1,
        payload: 0,
        timestampTicks: i + 1,
      })),
      stats: { ...makeStream().stats, framesReceived: 3, framesValid: 2, framesCrcError: 1 },
    };
    call.reply(stream);
    await expect(done).resolves.toBe(true);
    expect(root.session.streamData).toEqual(stream);
    expect(root.session.currentDump).toBe(shown.current);
    expect(root.session.source).toBe('FILE');
    expect(root.bookkeeping.uncheckedStreams.has(root.session.streamData ?? makeStream())).toBe(
      false,
    );
    expect(ui).toMatchObject({
      status: 'Loaded stream run.stfr: 5 events (2 valid frames)',
      activeView: 'timeline',
      inspectorOpen: false,
      isLive: false,
    });
  });

  it('with salvage on decodes without CRC checks and marks the stream unchecked', async () => {
    const { root } = recordingRoot();
    root.salvageMode = true;
    const done = importStreamFile(root, file('run.stream'));
    const call = await held('parse_stream_bytes');
    expect(call.args).toMatchObject({ verifyCrc: false });
    call.reply(makeStream());
    await done;
    const stream = root.session.streamData;
    expect(stream && root.bookkeeping.uncheckedStreams.has(stream)).toBe(true);
  });

  it('reports a failure and keeps what was shown', async () => {
    const { root, ui, shown } = loadedWorkbench();
    const done = importStreamFile(root, file('x.stream'));
    (await held('parse_stream_bytes')).fail('boom');
    await expect(done).resolves.toBe(false);
    expect(root.session.streamData).toBe(shown.stream);
    expect(ui.error).toEqual({
      title: 'Timeline import failed',
      detail: 'x.stream: boom',
      guidance:
        'Choose a supported .stream or .stfr capture. Previous successfully loaded data is retained.',
    });
  });

  it.each(['stream', 'baseline'])(
    'a %s import overtaken by a newer import is dropped, even when it fails',
    async (kind) => {
      const { root, ui } = recordingRoot();
      const first =
        kind === 'stream'
          ? importStreamFile(root, file('a.stream'))
          : importBaselineFile(root, file('a.bin'));
      const command = kind === 'stream' ? 'parse_stream_bytes' : 'parse_dump_bytes';
      const firstCall = await held(command);
      const second = importStreamFile(root, file('b.stream'));
      (await held('parse_stream_bytes', kind === 'stream' ? 1 : 0)).reply(makeStream());
      await expect(second).resolves.toBe(true);
      const status = ui.status;
      firstCall.fail('late failure');
      await expect(first).resolves.toBe(false);
      expect(ui.status).toBe(status);
      expect(ui.error).toBeNull();
    },
  );
});

describe('the snapshot watch', () => {
  it.each([
    ['a stream import ends it', importStreamFile, 'parse_stream_bytes', undefined],
    ['a baseline import keeps it', importBaselineFile, 'parse_dump_bytes', 'watched.bin'],
  ] as const)('%s', async (_name, importFile, command, stillWatched) => {
    const { root, ui } = recordingRoot();
    const watched = { id: 7, name: 'watched.bin', path: '/tmp/watched.bin' };
    root.poller.set('snapshot', watched);
    ui.watchedFiles = new Map([['snapshot', watched]]);
    host.scripts.set('release_watch_file', () => null);
    const done = importFile(root, file('x'));
    (await held(command)).reply(command === 'parse_stream_bytes' ? makeStream() : makeDump());
    await done;
    expect(ui.watchedFiles.get('snapshot')?.name).toBe(stillWatched);
  });
});
