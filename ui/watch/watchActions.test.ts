import { afterEach, beforeEach, describe, expect, it } from 'vitest';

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
});
