import { describe, expect, it } from 'vitest';

import { metricRecord } from '../model/testing/snapshots';
import { buildPaletteCommands, type PaletteState } from './buildPaletteCommands';
import { paletteState, recordingActions } from './testing/paletteFixtures';

function commands(overrides: Partial<PaletteState> = {}) {
  return buildPaletteCommands(paletteState(overrides), recordingActions().actions);
}

function reasonOf(id: string, overrides: Partial<PaletteState>): string | undefined {
  const command = commands(overrides).find((entry) => entry.id === id);
  if (!command) throw new Error(`no entry ${id}`);
  return command.disabledReason;
}

const fixedIds = [
  'serial-toggle',
  'capture',
  'live',
  'status',
  'reset-hw',
  'pin',
  'salvage',
  'theme-toggle',
  'workspace-save',
  'check-updates',
  'budgets-clear',
  'demo-toggle',
  'view-metrics',
  'view-timeline',
  'view-calltree',
  'view-history',
  'view-jitter',
  'view-budgets',
  'view-diff',
  'view-wcet',
  'unit-us',
  'unit-ms',
  'export-dialog',
  'export-bin',
  'export-csv',
  'export-json',
  'export-md',
  'export-html',
  'export-speedscope',
  'export-perfetto',
];

const importing = { importPending: 'Importing snapshot.' };
const targetBusy = { isTargetBusy: true };
const connected = { isSerialConnected: true };

describe('buildPaletteCommands', () => {
  it('lists the 30 fixed entries in group order, then one entry per record in record order', () => {
    const records = [
      metricRecord({ fnAddress: 0x08001000, callerSite: 0x08000200, functionName: 'b' }),
      metricRecord({ fnAddress: 0x08001000, callerSite: 0, functionName: 'a' }),
    ];
    const list = commands({ records, hasSnapshot: true });
    expect(list.slice(0, 30).map((entry) => entry.id)).toEqual(fixedIds);
    expect(list.slice(30).map((entry) => [entry.id, entry.title])).toEqual([
      ['fn-134221824-134218240', 'b'],
      ['fn-134221824-0', 'a'],
    ]);
    expect(list.map((entry) => entry.group).join(' ')).toMatch(
      /^(Action ){12}(View ){10}(Export ){8}Function Function$/,
    );
  });

  it('names the views, and writes a function entry’s calls and worst case with grouping', () => {
    const list = commands({
      records: [metricRecord({ functionName: 'Motor::step', callCount: 1234, maxCycles: 5678 })],
    });
    expect(list.filter((entry) => entry.group === 'View').map((entry) => entry.title)).toEqual([
      'Go to Metrics',
      'Go to Timeline',
      'Go to Call Tree',
      'Go to Snapshot History',
      'Go to Jitter',
      'Go to SLA Budgets',
      'Go to Differential Regression',
      'Go to Static WCET Comparison',
      'Show cycles with µs',
      'Show cycles with ms',
    ]);
    const fn = list.at(-1);
    expect(fn).toMatchObject({ title: 'Motor::step', detail: '1,234 calls · max 5,678 cyc' });
    expect(fn?.disabledReason).toBeUndefined();
  });

  it.each<[string, Partial<PaletteState>, string, string]>([
    ['serial-toggle', {}, 'Connect hardware target', ''],
    ['serial-toggle', connected, 'Disconnect hardware target', ''],
    ['live', {}, 'Start live capture', ''],
    ['live', { isLive: true }, 'Stop live capture', ''],
    ['salvage', {}, 'Salvage mode: turn on', ''],
    ['salvage', { salvageMode: true }, 'Salvage mode: turn off', ''],
    ['theme-toggle', {}, 'Switch to Light theme', ''],
    ['theme-toggle', { theme: 'light' }, 'Switch to Dark theme', ''],
    ['demo-toggle', {}, 'Load sample demo', ''],
    ['demo-toggle', { isDemo: true }, 'Clear demo simulation', ''],
  ])('%s with %j reads %j', (id, overrides, title) => {
    expect(commands(overrides).find((entry) => entry.id === id)?.title).toBe(title);
  });

  // Each row: the entry, the state, the reason (undefined: it can run).
  it.each<[string, Partial<PaletteState>, string | undefined]>([
    // Connect: busy first, then the desktop app, then a connected link disconnects, then the
    // transport and what it needs.
    ['serial-toggle', { ...importing, hasNativeHost: false }, 'File import in progress'],
    ['serial-toggle', { ...importing, ...targetBusy }, 'File import in progress'],
    ['serial-toggle', { ...targetBusy, ...connected }, 'Target operation in progress'],
    ['serial-toggle', { hasNativeHost: false }, 'Target connections require the desktop app'],
    ['serial-toggle', { ...connected, serialPortName: '' }, undefined],
    ['serial-toggle', { transport: 'DEMO_RTOS' }, 'Select Serial, RTT, or TCP transport in Target'],
    ['serial-toggle', { serialPortName: '' }, 'Select a serial port in Target'],
    ['serial-toggle', { transport: 'TCP_SOCKET', serialPortName: '' }, undefined],
    [
      'serial-toggle',
      { transport: 'TCP_SOCKET', tcpEndpoint: ' \t' },
      'Enter a TCP endpoint in Target',
    ],
    [
      'serial-toggle',
      { transport: 'SEGGER_RTT', tcpEndpoint: '' },
      'Enter a TCP endpoint in Target',
    ],
    ['serial-toggle', {}, undefined],
    // Capture and the target's commands need a connection, no live loop and no other operation.
    ['capture', {}, 'Connect to a hardware target first'],
    ['capture', { ...importing }, 'Connect to a hardware target first'],
    ['capture', { ...connected, isLive: true, ...importing }, 'Stop capture first'],
    ['capture', { ...connected, ...importing }, 'File import in progress'],
    ['capture', { ...connected, ...targetBusy }, 'Target operation in progress'],
    ['capture', connected, undefined],
    ['status', {}, 'Connect to a hardware target first'],
    ['status', { ...connected, isLive: true }, 'Stop capture first'],
    ['status', connected, undefined],
    ['reset-hw', { ...connected, ...targetBusy }, 'Target operation in progress'],
    ['reset-hw', connected, undefined],
    // Live capture: stopping always works; starting needs a link on hardware, none in the demo.
    ['live', { isLive: true, ...targetBusy }, undefined],
    ['live', importing, 'File import in progress'],
    ['live', { transport: 'DEMO_RTOS', ...targetBusy }, 'Target operation in progress'],
    ['live', { transport: 'TCP_SOCKET' }, 'Connect to a hardware target first'],
    ['live', connected, undefined],
    ['live', { transport: 'DEMO_RTOS' }, undefined],
    // Snapshot entries.
    ['pin', {}, 'Load or capture a snapshot first'],
    ['pin', { hasSnapshot: true }, undefined],
    ['export-dialog', {}, 'Load or capture a snapshot first'],
    ['export-bin', {}, 'Load or capture a snapshot first'],
    ['export-csv', {}, 'Load or capture a snapshot first'],
    ['export-json', { hasStream: true }, 'Load or capture a snapshot first'],
    ['export-md', {}, 'Load or capture a snapshot first'],
    ['export-html', {}, 'Load or capture a snapshot first'],
    ['export-speedscope', { hasSnapshot: true }, undefined],
    ['export-perfetto', { hasStream: true }, 'Load or capture a snapshot first'],
    ['export-perfetto', { hasSnapshot: true }, 'Load a timeline stream first'],
    ['export-perfetto', { hasSnapshot: true, hasStream: true }, undefined],
    // Busy-guarded settings.
    ['salvage', targetBusy, 'Target operation in progress'],
    ['salvage', {}, undefined],
    ['demo-toggle', importing, 'File import in progress'],
    ['demo-toggle', { isDemo: true }, undefined],
    ['budgets-clear', {}, 'No Korvane budgets set'],
    ['budgets-clear', { hasBudgetOverrides: true }, undefined],
    // Always available, even while busy.
    ['theme-toggle', { ...importing, ...targetBusy }, undefined],
    ['workspace-save', { ...importing, ...targetBusy }, undefined],
    ['check-updates', { ...importing, isLive: true }, undefined],
    ['view-wcet', importing, undefined],
    // A unit entry is disabled only while its own unit is shown; cycles leaves both open.
    ['unit-us', { displayUnit: 'us' }, 'Already selected'],
    ['unit-us', { displayUnit: 'cycles' }, undefined],
    ['unit-us', { displayUnit: 'ms' }, undefined],
    ['unit-ms', { displayUnit: 'ms' }, 'Already selected'],
    ['unit-ms', { displayUnit: 'cycles' }, undefined],
    ['unit-ms', { displayUnit: 'us' }, undefined],
  ])('%s with %j: %j', (id, overrides, reason) => {
    expect(reasonOf(id, overrides)).toBe(reason);
  });

  it('runs the workbench action behind each entry', () => {
    const record = metricRecord();
    const { actions, calls } = recordingActions();
    const list = buildPaletteCommands(paletteState({ records: [record] }), actions);
    for (const entry of list) entry.run();
    expect(calls).toEqual([
      ['toggleConnection'],
      ['captureSnapshot'],
      ['toggleLiveCapture'],
      ['queryTargetStatus'],
      ['resetTargetCounters'],
      ['pinBaseline'],
      ['toggleSalvage'],
      ['toggleTheme'],
      ['saveWorkspace'],
      ['openUpdates'],
      ['clearBudgets'],
      ['toggleDemo'],
      ...['metrics', 'timeline', 'calltree', 'history', 'jitter', 'budgets', 'diff', 'wcet'].map(
        (view) => ['showView', view],
      ),
      ['setDisplayUnit', 'us'],
      ['setDisplayUnit', 'ms'],
      ['openExportDialog'],
      ['exportBinarySnapshot'],
      ['exportQuick', 'csv'],
      ['exportQuick', 'json'],
      ['exportQuick', 'markdown'],
      ['exportQuick', 'html'],
      ['exportQuick', 'speedscope'],
      ['exportQuick', 'perfetto'],
      ['showFunction', record],
    ]);
  });
});
