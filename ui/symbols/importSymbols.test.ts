import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import type { DumpParseResult, SourceFrame } from '../model';
import { setCurrentSnapshot } from '../model/session';
import { reloadWatchedFile } from '../watch/watchActions';
import { installFakeNativeHost } from '../platform/testing/fakeNativeHost';
import { recordingRoot, settle } from '../workbench/testing/recordingRoot';
import { metricRecord, snapshotOf } from '../model/testing/snapshots';
import { elfFileChecksum } from './buildCheck';
import type { ElfLoadResult } from './dwarfCommands';
import { elfIncompleteText } from './elf32Symbols';
import { importSymbolsFile } from './importSymbols';
import { cacheSymbolBundle, readSymbolCache } from './symbolCache';
import { elfFixture } from './testing/fixtures';

const firmwareBytes = elfFixture('thumb_firmware.elf');
const firmwareCrc = elfFileChecksum(firmwareBytes);
const firmware = () => new File([firmwareBytes.slice()], 'thumb_firmware.elf');
const textFile = (name: string, text: string) => new File([text], name);

// A capture of the firmware: outer_task called from reset_entry, hw_write from the code
// inlined into outer_task.
function capture(elfChecksum: number, callerSites = [0x0800004d, 0x0800001b]): DumpParseResult {
  return snapshotOf(
    [
      metricRecord({ fnAddress: 0x0800000d, callerSite: callerSites[0] ?? 0 }),
      metricRecord({ fnAddress: 0x08000001, callerSite: callerSites[1] ?? 0 }),
      metricRecord({ fnAddress: 0x08000045, callerSite: 0 }),
    ],
    {
      version: 5,
      extMetadata: {
        targetUuid: '',
        elfChecksum,
        buildTimestamp: 0,
        gitCommit: '',
        compilerFlags: '',
      },
    },
  );
}

const inlined: SourceFrame[] = [
  { function: 'leaf_step', file: '/fixtures/src/firmware.c', line: 7, column: 3 },
  { function: 'middle_step', file: '/fixtures/src/firmware.c', line: 12, column: 3 },
  { function: 'outer_task', file: '/fixtures/src/firmware.c', line: 17, column: 3 },
];

const nativeLoad: ElfLoadResult = {
  handle: 3,
  architecture: 'Arm',
  hasDwarf: true,
  functions: [
    {
      address: 0x08000000,
      size: 12,
      name: 'hw_write',
      demangled: null,
      source: '/fixtures/src/firmware.c:4',
    },
    {
      address: 0x0800000c,
      size: 0,
      name: 'outer_task',
      demangled: 'outer_task(unsigned)',
      source: null,
    },
  ],
};

let host: ReturnType<typeof installFakeNativeHost>;
beforeEach(() => localStorage.clear());
afterEach(() => host?.uninstall());

// The requests the fake host answered automatically, by command.
let requests: Map<string, Record<string, unknown>[]>;

function withHost(resolve: (addresses: number[]) => unknown = () => []) {
  host = installFakeNativeHost();
  requests = new Map();
  const log = (command: string, args: Record<string, unknown>) =>
    requests.set(command, [...(requests.get(command) ?? []), args]);
  host.scripts.set('dwarf_load_elf', (args) => {
    log('dwarf_load_elf', args);
    return nativeLoad;
  });
  host.scripts.set('dwarf_resolve_return_addresses', (args) => {
    log('dwarf_resolve_return_addresses', args);
    return resolve(args.addresses as number[]);
  });
  return host;
}

function rootShowing(dump: DumpParseResult) {
  const recording = recordingRoot();
  recording.root.updateSession((s) => setCurrentSnapshot(s, dump, 'HARDWARE'));
  return recording;
}

describe('importing symbols in the desktop host', () => {
  it('names the snapshot from the merged symbols and resolves caller sites to inlined frames', async () => {
    withHost((addresses) =>
      addresses.map((address) => ({
        address,
        frames: address === 0x0800001b ? inlined : [],
      })),
    );
    const dump = capture(firmwareCrc);
    const { root, ui } = rootShowing(dump);
    await expect(importSymbolsFile(root, firmware())).resolves.toBe(true);

    expect(ui.status).toBe(
      'Loaded 7 symbols from thumb_firmware.elf (DWARF source lines active) for the current run only. Build checksum matches.',
    );
    const named = root.session.currentDump;
    expect(named).not.toBe(dump);
    expect(named?.records.map((r) => [r.functionName, r.demangledName, r.callerName])).toEqual([
      ['outer_task', 'outer_task(unsigned)', 'reset_entry+0x8'],
      ['hw_write', undefined, 'outer_task+0xe'],
      ['reset_entry', undefined, '<root>'],
    ]);
    expect(named?.records[0]?.sourceLocation).toBe('??:0');
    expect(named?.records[1]).toMatchObject({
      sourceLocation: '/fixtures/src/firmware.c:4',
      callerInlineFrames: inlined,
      callerSourceLocation: '/fixtures/src/firmware.c:7',
    });
    expect(named?.records[0]?.callerInlineFrames).toBeUndefined();
    // One load with the file's bytes, one resolution of the distinct caller sites.
    expect(requests.get('dwarf_load_elf')).toEqual([{ body: firmwareBytes }]);
    expect(requests.get('dwarf_resolve_return_addresses')).toEqual([
      { handle: 3, addresses: [0x0800004d, 0x0800001b] },
    ]);
    expect(root.loadedElf).toMatchObject({
      name: 'thumb_firmware.elf',
      checksum: firmwareCrc,
      dwarfHandle: 3,
      hasDwarf: true,
      architecture: 'Arm',
    });
    expect(root.loadedElf?.sha256).toMatch(/^[0-9a-f]{64}$/);
    // The native size wins, and the front end's own size stays where the native side has none.
    expect(root.loadedSymbols?.get(0x0800000c)).toEqual({
      name: 'outer_task',
      demangled: 'outer_task(unsigned)',
      size: 40,
    });
    expect(root.bookkeeping.snapshotSymbolInfo.get(named as DumpParseResult)).toEqual({
      elf: root.loadedElf,
      symbolCount: 7,
    });
    expect(
      readSymbolCache(localStorage).map((b) => [b.key, b.kind, b.checksum, b.hasDwarf]),
    ).toEqual([[`sha256:${root.loadedElf?.sha256}`, 'elf', firmwareCrc, true]]);
  });

  it('keeps a mismatched build off the snapshot but loads and caches its symbols', async () => {
    withHost();
    const dump = capture(0x1234abcd);
    const { root, ui } = rootShowing(dump);
    await expect(importSymbolsFile(root, firmware())).resolves.toBe(true);
    expect(ui.status).toBe(
      'ELF build mismatch: thumb_firmware.elf. Symbols were not applied to this run.',
    );
    expect(root.session.currentDump).toBe(dump);
    expect(root.loadedSymbols?.size).toBe(7);
    expect(readSymbolCache(localStorage)).toHaveLength(1);
    // A later capture of that other build stays unnamed.
    host.scripts.set('parse_dump_bytes', () => capture(0x1234abcd));
    const later = await root.ingestDumpBytes(new Uint8Array(8));
    expect(later.records[0]?.functionName).toBe('task_run');
    expect(root.bookkeeping.snapshotSymbolInfo.has(later)).toBe(false);
  });

  it('leaves more than 4,096 caller sites unresolved without a word', async () => {
    withHost();
    host.scripts.set('dwarf_resolve_return_addresses', (args) => {
      requests.set('sent', [args]);
      throw 'At most 4096 addresses can be resolved per request.';
    });
    const sites = Array.from({ length: 4097 }, (_, i) => 0x08000101 + 2 * i);
    const dump = snapshotOf(
      sites.map((callerSite) => metricRecord({ fnAddress: 0x08000001, callerSite })),
    );
    const { root, ui } = rootShowing(dump);
    await expect(importSymbolsFile(root, firmware())).resolves.toBe(true);
    expect(requests.get('sent')?.[0]?.addresses).toHaveLength(4097);
    expect(ui.error).toBeNull();
    expect(ui.status).toMatch(/^Loaded 7 symbols from thumb_firmware.elf/);
    const records = root.session.currentDump?.records ?? [];
    expect(records[0]?.functionName).toBe('hw_write');
    expect(records.some((r) => r.callerInlineFrames)).toBe(false);
  });

  it('fails the whole import with the native text even when the own reader found symbols', async () => {
    host = installFakeNativeHost();
    host.scripts.set('dwarf_load_elf', () => {
      throw 'ELF files must not exceed 64 MiB.';
    });
    const { root, ui } = rootShowing(capture(firmwareCrc));
    await expect(importSymbolsFile(root, firmware())).resolves.toBe(false);
    expect(ui.error).toEqual({
      title: 'Symbol import failed',
      detail: 'thumb_firmware.elf: ELF files must not exceed 64 MiB.',
      guidance: 'Check the symbol file and retry. The last successful capture remains available.',
    });
    expect(ui.status).toBe(
      'Symbol import failed: thumb_firmware.elf: ELF files must not exceed 64 MiB.',
    );
    expect(root.loadedSymbols).toBeNull();
  });

  it('refuses a 64-bit ELF on a watched reload before asking the native side', async () => {
    withHost();
    const { root, ui } = rootShowing(capture(firmwareCrc));
    const reload = new File([elfFixture('host_x86_64.elf').slice()], 'host.elf');
    await expect(importSymbolsFile(root, reload, () => true)).rejects.toThrow(elfIncompleteText);
    expect(ui.error).toBeNull();
  });
});

describe('stale symbol imports', () => {
  it('ends silently when a snapshot import finished first', async () => {
    host = installFakeNativeHost();
    const { root, ui } = rootShowing(capture(firmwareCrc));
    const done = importSymbolsFile(root, firmware());
    await settle();
    const load = host.held('dwarf_load_elf')[0];
    root.captureGeneration.advance();
    const status = ui.status;
    load?.reply(nativeLoad);
    await expect(done).resolves.toBe(false);
    expect([ui.status, ui.error, root.loadedSymbols]).toEqual([status, null, null]);
    expect(readSymbolCache(localStorage)).toEqual([]);
  });

  it('lets the later of two symbol imports stand, whichever answers first', async () => {
    host = installFakeNativeHost();
    const { root } = rootShowing(capture(firmwareCrc));
    const first = importSymbolsFile(root, firmware());
    await settle();
    const second = importSymbolsFile(root, textFile('fw.map', '08000000 T from_map'));
    await expect(second).resolves.toBe(true);
    host.held('dwarf_load_elf')[0]?.reply(nativeLoad);
    await expect(first).resolves.toBe(false);
    expect(root.session.currentDump?.records[1]?.functionName).toBe('from_map');
    expect(root.loadedElf).toBeNull();
  });
});

describe('importing symbols in the browser', () => {
  it('reads an ELF with the own reader only: no DWARF, no caller sites', async () => {
    const { root, ui } = rootShowing(capture(firmwareCrc));
    await expect(importSymbolsFile(root, firmware())).resolves.toBe(true);
    expect(ui.status).toBe(
      'Loaded 7 symbols from thumb_firmware.elf for the current run only. Build checksum matches.',
    );
    expect(root.loadedElf).not.toHaveProperty('dwarfHandle');
    expect(root.session.currentDump?.records[1]).toMatchObject({ functionName: 'hw_write' });
    expect(root.session.currentDump?.records[1]?.callerInlineFrames).toBeUndefined();
  });

  it('renames with a map file but keeps demangled names from the ELF', async () => {
    const { root, ui } = rootShowing(capture(0));
    await importSymbolsFile(root, firmware());
    const elfNamed = root.session.currentDump;
    const map = textFile('fw.map', '0800000c T task_from_map\n');
    await expect(importSymbolsFile(root, map)).resolves.toBe(true);
    expect(ui.status).toBe(
      'Loaded 1 symbols from fw.map for the current run only. Build identity is unverified; future captures require their own symbols.',
    );
    const renamed = root.session.currentDump;
    expect(renamed).not.toBe(elfNamed);
    expect(renamed?.records[0]?.functionName).toBe('task_from_map');
    expect(root.loadedElf).toBeNull();
    expect(root.bookkeeping.snapshotSymbolInfo.get(renamed as DumpParseResult)).toEqual({
      elf: null,
      symbolCount: 1,
    });
  });

  it('reports a file without symbols and keeps everything', async () => {
    const dump = capture(0);
    const { root, ui } = rootShowing(dump);
    await expect(importSymbolsFile(root, textFile('notes.txt', 'nothing here'))).resolves.toBe(
      false,
    );
    expect(ui.error).toEqual({
      title: 'Symbols not loaded',
      detail: 'No function symbols were found in notes.txt.',
      guidance:
        'Choose an ELF, map or symbol file with supported function symbols. Previous data is retained.',
    });
    expect(root.session.currentDump).toBe(dump);
  });

  it('marks the renamed copy of a salvaged snapshot salvaged', async () => {
    const dump = capture(0);
    const { root } = rootShowing(dump);
    root.bookkeeping.salvagedSnapshots.add(dump);
    await importSymbolsFile(root, textFile('fw.sym', '08000000 T hw_write'));
    expect(
      root.bookkeeping.salvagedSnapshots.has(root.session.currentDump as DumpParseResult),
    ).toBe(true);
  });
});

describe('symbols for ingested snapshots', () => {
  it('names a capture from a cached ELF set with its checksum, which becomes the loaded set', async () => {
    host = installFakeNativeHost();
    cacheSymbolBundle({
      name: 'cached.elf',
      kind: 'elf',
      checksum: 0xfeed,
      sha256: null,
      architecture: 'Arm',
      symbols: new Map([[0x0800000c, { name: 'cached_task' }]]),
    });
    host.scripts.set('parse_dump_bytes', () => capture(0xfeed));
    const { root } = recordingRoot();
    const named = await root.ingestDumpBytes(new Uint8Array(8));
    expect(named.records[0]?.functionName).toBe('cached_task');
    expect(root.loadedElf).toEqual({
      name: 'cached.elf',
      checksum: 0xfeed,
      sha256: null,
      architecture: 'Arm',
    });
    expect(root.bookkeeping.snapshotSymbolInfo.get(named)).toEqual({
      elf: root.loadedElf,
      symbolCount: 1,
    });
    // No handle in a restored copy: caller sites are not sent for resolution.
    expect(host.waiting).toEqual([]);
  });

  it('leaves a capture without a checksum and without symbols as decoded', async () => {
    host = installFakeNativeHost();
    cacheSymbolBundle({
      name: 'c.elf',
      kind: 'elf',
      checksum: 0xfeed,
      symbols: new Map([[4, { name: 'x' }]]),
    });
    const decoded = capture(0);
    host.scripts.set('parse_dump_bytes', () => decoded);
    const { root } = recordingRoot();
    const result = await root.ingestDumpBytes(new Uint8Array(8));
    expect(result).toEqual(decoded);
    expect(root.loadedSymbols).toBeNull();
  });
});

describe('the ELF watch', () => {
  const watched = { id: 4, name: 'thumb_firmware.elf', path: '/fw/thumb_firmware.elf' };

  it('ends when the user imports symbols, and its reloads name the snapshot strictly', async () => {
    withHost();
    host.scripts.set('release_watch_file', () => null);
    const { root, ui } = rootShowing(capture(firmwareCrc));
    await expect(reloadWatchedFile(root, 'elf', watched, firmwareBytes, () => true)).resolves.toBe(
      true,
    );
    expect(root.session.currentDump?.records[1]?.functionName).toBe('hw_write');
    await expect(
      reloadWatchedFile(root, 'elf', watched, firmwareBytes.subarray(0, 100), () => true),
    ).rejects.toThrow(elfIncompleteText);

    root.poller.set('elf', watched);
    ui.watchedFiles = new Map([['elf', watched]]);
    await importSymbolsFile(root, textFile('fw.map', '08000000 T from_map'));
    expect(ui.watchedFiles.has('elf')).toBe(false);
  });
});
