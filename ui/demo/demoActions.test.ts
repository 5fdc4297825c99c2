import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { makeDemoBaseline } from './demoData';
import { clearDemo, loadDemo, tickDemo, toggleDemo } from './demoActions';
import { keepCurrentRun, setCurrentSnapshot } from '../model/session';
import { importSnapshotFile } from '../imports/snapshotImport';
import { installFakeNativeHost } from '../platform/testing/fakeNativeHost';
import { recordingRoot, settle } from '../workbench/testing/recordingRoot';
import { makeDump } from '../model/testing/snapshots';

let host: ReturnType<typeof installFakeNativeHost>;
beforeEach(() => {
  host = installFakeNativeHost();
});
afterEach(() => host.uninstall());

// A root showing a kept hardware capture, with budgets set, the inspector open and live on.
function busyWorkbench() {
  const { root, ui } = recordingRoot();
  root.updateSession((s) => keepCurrentRun(setCurrentSnapshot(s, makeDump(), 'HARDWARE')));
  ui.budgetOverrides = new Map([['fn_0', 100]]);
  root.setLoadedSymbols(new Map([[0x08001000, { name: 'fn_0' }]]), {
    name: 'fw.elf',
    checksum: 1,
    sha256: null,
  });
  ui.inspectorOpen = true;
  ui.isLive = true;
  return { root, ui };
}

const callCounts = (root: ReturnType<typeof recordingRoot>['root']) =>
  root.session.currentDump?.records.map((r) => r.callCount);

describe('loading and clearing the demo', () => {
  it('loads a fresh demo session and drops what was loaded before', () => {
    const { root, ui } = busyWorkbench();
    const generations = [root.captureGeneration.current(), root.symbolGeneration.current()];
    root.demoTick = 4;
    loadDemo(root);
    expect(root.session).toMatchObject({
      source: 'DEMO',
      currentLabel: 'Demo',
      history: [],
      baselineDump: makeDemoBaseline(),
    });
    expect(root.session.currentDump?.records).toHaveLength(12);
    expect(root.session.streamData?.events).toHaveLength(193);
    expect(ui).toMatchObject({
      transport: 'DEMO_RTOS',
      isLive: false,
      budgetOverrides: new Map(),
      selectedRecord: null,
      inspectorOpen: false,
      status: 'Loaded simulated Cortex-M4 demo session',
    });
    expect(root.demoTick).toBe(0);
    expect([root.loadedSymbols, root.loadedElf]).toEqual([null, null]);
    expect([root.captureGeneration.current(), root.symbolGeneration.current()]).toEqual(
      generations.map((g) => g + 1),
    );
  });

  it('clears to an empty "New Session" on the serial transport', () => {
    const { root, ui } = busyWorkbench();
    loadDemo(root);
    ui.budgetOverrides = new Map([['Task_MotorControl', 10]]);
    root.setLoadedSymbols(new Map(), null);
    clearDemo(root);
    expect(root.loadedSymbols).toBeNull();
    expect(root.session).toMatchObject({
      source: 'FILE',
      currentLabel: 'New Session',
      currentDump: null,
      baselineDump: null,
      streamData: null,
    });
    expect(ui).toMatchObject({
      transport: 'UART_SERIAL',
      budgetOverrides: new Map(),
      status: 'Returned to clean workspace',
    });
  });

  it('toggles by the session source', () => {
    const { root } = busyWorkbench();
    toggleDemo(root);
    expect(root.session.source).toBe('DEMO');
    toggleDemo(root);
    expect(root.session).toMatchObject({ source: 'FILE', currentDump: null });
    toggleDemo(root);
    expect(root.session.source).toBe('DEMO');
  });

  it.each([
    [loadDemo, 'Demo not loaded', 'Wait before switching to synthetic data.'],
    [clearDemo, 'Workspace not cleared', 'Wait before clearing the demo.'],
  ])(
    'is refused while an import runs and changes nothing (%#)',
    async (action, title, guidance) => {
      const { root, ui } = busyWorkbench();
      const session = root.session;
      const generation = root.captureGeneration.current();
      const importing = root.guard.runImport('Importing snapshot.', async () => {
        action(root);
        return true;
      });
      await importing;
      expect(root.session).toBe(session);
      expect(root.captureGeneration.current()).toBe(generation);
      expect(ui).toMatchObject({
        transport: 'UART_SERIAL',
        isLive: true,
        inspectorOpen: true,
        error: { title, detail: 'Another operation is still in progress.', guidance },
      });
    },
  );

  it('is refused while a target operation runs', () => {
    const { root, ui } = busyWorkbench();
    root.guard.beginTargetOperation('Capturing target snapshot.');
    toggleDemo(root);
    expect(root.session.source).toBe('HARDWARE');
    expect(ui.error?.title).toBe('Demo not loaded');
  });

  it('makes a watched reload that was in flight stale', async () => {
    const { root } = recordingRoot();
    const reload = importSnapshotFile(root, new File([new Uint8Array(40)], 'w.bin'), () => true);
    await settle();
    loadDemo(root);
    host.held('parse_dump_bytes')[0]?.reply(makeDump());
    await expect(reload).resolves.toBe(false);
    expect(root.session.source).toBe('DEMO');
  });
});

describe('demo live ticks', () => {
  it('ten ticks raise every call count by 20 % and leave the rest of the session alone', () => {
    const { root } = recordingRoot();
    loadDemo(root);
    const { baselineDump, streamData, history } = root.session;
    const before = callCounts(root) ?? [];
    for (let i = 0; i < 10; i++) tickDemo(root);
    expect(root.demoTick).toBe(10);
    expect(callCounts(root)).toEqual(before.map((n) => n * 1.2));
    expect(root.session).toMatchObject({ source: 'DEMO', currentLabel: 'Demo' });
    expect(root.session.baselineDump).toBe(baselineDump);
    expect(root.session.streamData).toBe(streamData);
    expect(root.session.history).toBe(history);
  });

  it('count on but leave imported data in place once the session left the demo', () => {
    const { root } = recordingRoot();
    loadDemo(root);
    tickDemo(root);
    const imported = makeDump();
    root.updateSession((s) => setCurrentSnapshot(s, imported, 'FILE', 'a.bin'));
    tickDemo(root);
    expect(root.demoTick).toBe(2);
    expect(root.session.currentDump).toBe(imported);
  });
});
