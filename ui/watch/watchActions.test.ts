import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { makeDump } from '../model/testing/snapshots';
import { installFakeNativeHost } from '../platform/testing/fakeNativeHost';
import { recordingRoot, settle } from '../workbench/testing/recordingRoot';
import { startWatching, startWatchPolling, stopWatching } from './watchActions';

let host: ReturnType<typeof installFakeNativeHost>;
let releases: unknown[];
beforeEach(() => {
  host = installFakeNativeHost();
  releases = [];
  host.scripts.set('release_watch_file', (args) => void releases.push(args));
});
afterEach(() => host.uninstall());

const runBin = { id: 1, name: 'run.bin', path: '/tmp/run.bin' };
const nextBin = { id: 2, name: 'next.bin', path: '/tmp/next.bin' };
const watchingText = (path: string) =>
  `Watching ${path}. Reloading after two stable reads (1 second apart).`;

// Starts watching `kind` and answers its dialog with `answer`.
async function watch(
  root: ReturnType<typeof recordingRoot>['root'],
  kind: 'snapshot' | 'elf',
  answer: unknown,
) {
  const started = startWatching(root, kind);
  await settle();
  const dialog = host.held('select_watch_file').at(-1);
  expect(dialog?.args).toEqual({ kind });
  dialog?.reply(answer);
  await started;
}

describe('starting and stopping a watch', () => {
  it('watches the chosen snapshot, stops live capture and replaces an earlier watch', async () => {
    const { root, ui } = recordingRoot();
    const capture = root.captureGeneration.current();
    await watch(root, 'snapshot', runBin);
    expect(ui).toMatchObject({ isLive: false, status: watchingText('/tmp/run.bin') });
    expect(ui.watchedFiles).toEqual(new Map([['snapshot', runBin]]));
    expect(root.poller.entries.get('snapshot')?.file).toEqual(runBin);
    expect(root.captureGeneration.current()).toBe(capture + 1);
    expect(releases).toEqual([]);

    await watch(root, 'snapshot', nextBin);
    expect(ui.watchedFiles).toEqual(new Map([['snapshot', nextBin]]));
    expect(releases).toEqual([{ id: 1 }]);
  });

  it('keeps the earlier watch when the dialog is cancelled; an ELF watch leaves live alone', async () => {
    const { root, ui } = recordingRoot();
    await watch(root, 'elf', { id: 1, name: 'fw.elf', path: '/fw/fw.elf' });
    await watch(root, 'elf', null);
    expect(ui.watchedFiles).toEqual(
      new Map([['elf', { id: 1, name: 'fw.elf', path: '/fw/fw.elf' }]]),
    );
    expect(ui).toMatchObject({ isLive: true, status: watchingText('/fw/fw.elf') });
  });

  it('releases a file chosen after the kind was stopped and stays unwatched', async () => {
    const { root, ui } = recordingRoot();
    const started = startWatching(root, 'snapshot');
    await settle();
    stopWatching(root, 'snapshot');
    host.held('select_watch_file')[0]?.reply(runBin);
    await started;
    expect(releases).toEqual([{ id: 1 }]);
    expect(ui.watchedFiles).toEqual(new Map());
    expect(root.poller.entries.size).toBe(0);
    expect(ui.isLive).toBe(true);
  });

  it('says why a file cannot be watched, and why a selection could not be released', async () => {
    const { root, ui } = recordingRoot();
    const started = startWatching(root, 'snapshot');
    await settle();
    host.held('select_watch_file')[0]?.fail('Selected file has an unsupported extension.');
    await started;
    expect(ui.status).toBe('Cannot watch file: Selected file has an unsupported extension.');
    expect(ui.watchedFiles).toEqual(new Map());

    await watch(root, 'snapshot', runBin);
    host.scripts.set('release_watch_file', () => {
      throw 'poisoned lock: another task failed inside';
    });
    stopWatching(root, 'snapshot');
    await settle();
    expect(ui.status).toBe(
      'Could not release file selection: poisoned lock: another task failed inside',
    );
    expect(ui.watchedFiles).toEqual(new Map());
  });

  it('releases each watched file exactly once when the workbench unmounts', async () => {
    const { root } = recordingRoot();
    await watch(root, 'snapshot', runBin);
    await watch(root, 'elf', nextBin);
    const unmount = startWatchPolling(root);
    unmount();
    stopWatching(root, 'snapshot');
    stopWatching(root, 'elf');
    await settle();
    expect(releases).toEqual([{ id: 1 }, { id: 2 }]);
    expect(root.poller.entries.size).toBe(0);
  });

  it('goes on reloading the earlier file while a dialog is open, and drops its late read', async () => {
    const { root, ui } = recordingRoot();
    await watch(root, 'snapshot', runBin);
    host.scripts.set('parse_dump_bytes', () => makeDump({ records: 3 }));
    let revision = 'r1';
    const onDisk = ({ previousRevision }: Record<string, unknown>) =>
      previousRevision === revision ? null : { revision, bytes: [1, 2, 3, 4] };
    host.scripts.set('read_watch_file', onDisk);
    const restarted = startWatching(root, 'snapshot');
    await settle();
    await root.poller.poll();
    await root.poller.poll();
    expect(ui.status).toBe('Loaded run.bin (4 bytes, PROF-BIN v5, 3 records)');

    // run.bin changes; its confirming read is still out when the dialog's choice replaces it.
    revision = 'r2';
    await root.poller.poll();
    host.scripts.delete('read_watch_file');
    const pass = root.poller.poll();
    await settle();
    host.held('select_watch_file').at(-1)?.reply(nextBin);
    await restarted;
    host.held('read_watch_file').at(-1)?.reply(null);
    await pass;
    expect(ui.status).toBe(watchingText('/tmp/next.bin'));
    expect(host.commandsCalled().filter((c) => c === 'parse_dump_bytes')).toHaveLength(1);
    expect(root.poller.entries.get('snapshot')).toEqual({
      file: nextBin,
      revision: null,
      pending: null,
      error: null,
    });
    expect(releases).toEqual([{ id: 1 }]);
  });
});
