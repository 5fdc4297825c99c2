import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import type { DumpParseResult } from '../model';
import { historyHandlers } from '../workbench/historyActions';
import { keepCurrentRun, setCurrentSnapshot } from '../model/session';
import { importSnapshotFile, snapshotCrcFailedText } from './snapshotImport';
import { installFakeNativeHost } from '../platform/testing/fakeNativeHost';
import { recordingRoot, settle } from '../workbench/testing/recordingRoot';
import { makeDump } from '../model/testing/snapshots';
import { parseNmSymbols } from '../symbols/nmSymbols';

let host: ReturnType<typeof installFakeNativeHost>;
beforeEach(() => {
  host = installFakeNativeHost();
});
afterEach(() => host.uninstall());

const file = (name: string, size = 40) => new File([new Uint8Array(size)], name);

// The parse call of the n-th import, once its file has been read.
async function parseCall(n: number) {
  await settle();
  const call = host.held('parse_dump_bytes')[n];
  if (!call) throw new Error(`no parse call ${n}`);
  return call;
}

describe('snapshot import', () => {
  it('applies a decoded snapshot as the current one', async () => {
    const { root, ui } = recordingRoot();
    const done = importSnapshotFile(root, file('a.bin', 36));
    const dump = makeDump({ records: 3 });
    (await parseCall(0)).reply(dump);
    await expect(done).resolves.toBe(true);
    expect((await parseCall(0)).args).toMatchObject({ salvage: false });
    expect(root.session).toMatchObject({ source: 'FILE', currentLabel: 'a.bin' });
    expect(root.session.currentDump).toEqual(dump);
    expect(ui).toMatchObject({
      status: 'Loaded a.bin (36 bytes, PROF-BIN v5, 3 records)',
      isLive: false,
      inspectorOpen: false,
      selectedRecord: dump.records[0],
      error: null,
    });
  });

  it('drops a result overtaken by a history selection, without a message', async () => {
    const { root, ui } = recordingRoot();
    const kept = makeDump();
    root.updateSession((s) => keepCurrentRun(setCurrentSnapshot(s, kept, 'HARDWARE')));
    root.updateSession((s) => setCurrentSnapshot(s, makeDump(), 'FILE', 'other.bin'));
    const done = importSnapshotFile(root, file('late.bin'));
    const call = await parseCall(0);
    historyHandlers(root, () => true).onSelect(1, false);
    const status = ui.status;
    call.reply(makeDump());
    await expect(done).resolves.toBe(false);
    expect(root.session.currentDump).toBe(kept);
    expect(ui.status).toBe(status);
    expect(ui.error).toBeNull();
  });

  it.each([
    ['the later import answers first', [1, 0]],
    ['the earlier import answers first', [0, 1]],
  ])('the last started import stands when %s', async (_name, order) => {
    const { root } = recordingRoot();
    const results = [
      importSnapshotFile(root, file('watched.bin'), () => true),
      importSnapshotFile(root, file('chosen.bin')),
    ];
    await settle();
    const calls = host.held('parse_dump_bytes');
    for (const i of order) {
      calls[i]?.reply(makeDump());
      await settle();
    }
    expect(await Promise.all(results)).toEqual([false, true]);
    expect(root.session.currentLabel).toBe('chosen.bin');
  });

  it('reports a failed user import with the file name and keeps the data shown', async () => {
    const { root, ui } = recordingRoot();
    const done = importSnapshotFile(root, file('bad.bin'));
    (await parseCall(0)).fail('Dump buffer is smaller than minimum binary header prefix');
    await expect(done).resolves.toBe(false);
    expect(ui.error).toEqual({
      title: 'Snapshot import failed',
      detail: 'bad.bin: Dump buffer is smaller than minimum binary header prefix',
      guidance:
        'The last successful capture is retained. Choose a valid snapshot; enable salvage explicitly only if you accept damaged data.',
    });
    expect(root.session.currentDump).toBeNull();
  });

  it('keeps quiet about a failure that arrives after a newer load started', async () => {
    const { root, ui } = recordingRoot();
    const done = importSnapshotFile(root, file('slow.bin'));
    const call = await parseCall(0);
    root.captureGeneration.advance();
    call.fail('Dump buffer truncated inside header');
    await expect(done).resolves.toBe(false);
    expect(ui).toMatchObject({ error: null, status: '' });
  });

  it('a watched reload decodes strictly and hands failures to the poller', async () => {
    const { root, ui } = recordingRoot();
    root.salvageMode = true;
    const done = importSnapshotFile(root, file('w.bin'), () => true);
    const call = await parseCall(0);
    expect(call.args).toMatchObject({ salvage: false });
    call.reply(makeDump({ crcValid: false }));
    await expect(done).rejects.toThrow(snapshotCrcFailedText);
    expect(ui.error).toBeNull();
    expect(root.session.currentDump).toBeNull();
  });

  it('leaves a reload overtaken by a symbol load unapplied; the retry is named', async () => {
    const { root } = recordingRoot();
    const first = importSnapshotFile(root, file('w.bin'), () => true);
    const call = await parseCall(0);
    // What a symbol import does before it names the snapshot shown.
    root.symbolGeneration.advance();
    root.setLoadedSymbols(parseNmSymbols('08001000 T motor_step\n'), null);
    call.reply(makeDump());
    await expect(first).resolves.toBe(false);
    expect(root.session.currentDump).toBeNull();

    const retry = importSnapshotFile(root, file('w.bin'), () => true);
    (await parseCall(1)).reply(makeDump());
    await expect(retry).resolves.toBe(true);
    expect(root.session.currentDump?.records[0]?.functionName).toBe('motor_step');
  });

  it('names a watched reload from the loaded symbols and keeps its symbol record', async () => {
    const { root } = recordingRoot();
    root.setLoadedSymbols(parseNmSymbols('08001000 T motor_step\n08001100 T motor_stop\n'), null);
    const done = importSnapshotFile(root, file('w.bin'), () => true);
    (await parseCall(0)).reply(makeDump());
    await expect(done).resolves.toBe(true);
    const shown = root.session.currentDump;
    expect(shown?.records.map((record) => record.functionName)).toEqual([
      'motor_step',
      'motor_stop',
    ]);
    expect(root.bookkeeping.snapshotSymbolInfo.get(shown as DumpParseResult)).toEqual({
      elf: null,
      symbolCount: 2,
    });
  });
});
