import { groupedInteger, type DisplayUnit, type DumpRecord } from '../model';
import { displayUnitNames } from '../kit/displayUnits';
import type { Theme } from '../kit/theme';
import type { ExportFormatId } from '../export/exportFormats';
import type { WorkbenchSetters } from '../workbench/rootTypes';
import type { PaletteCommand } from './paletteCommand';
import {
  busyReason,
  captureReason,
  connectReason,
  liveReason,
  snapshotReason,
  streamExportReason,
  type PaletteConditions,
} from './paletteReasons';

type ViewId = Parameters<WorkbenchSetters['setActiveView']>[0];
type QuickExportId = Exclude<ExportFormatId, 'bin'>;

// The workbench state the list reads.
export interface PaletteState extends PaletteConditions {
  salvageMode: boolean;
  theme: Theme;
  displayUnit: DisplayUnit;
  hasBudgetOverrides: boolean;
  isDemo: boolean;
  // The current snapshot's records as the views show them; empty without a snapshot.
  records: readonly DumpRecord[];
}

// The workbench's own actions that the entries run.
export interface PaletteActions {
  toggleConnection(): void;
  captureSnapshot(): void;
  toggleLiveCapture(): void;
  queryTargetStatus(): void;
  resetTargetCounters(): void;
  pinBaseline(): void;
  toggleSalvage(): void;
  toggleTheme(): void;
  saveWorkspace(): void;
  openUpdates(): void;
  clearBudgets(): void;
  toggleDemo(): void;
  showView(view: ViewId): void;
  setDisplayUnit(unit: DisplayUnit): void;
  openExportDialog(): void;
  exportBinarySnapshot(): void;
  exportQuick(format: QuickExportId): void;
  // Shows the metrics view with `record` selected and its details open.
  showFunction(record: DumpRecord): void;
}

const views: readonly (readonly [ViewId, string])[] = [
  ['metrics', 'Metrics'],
  ['timeline', 'Timeline'],
  ['calltree', 'Call Tree'],
  ['history', 'Snapshot History'],
  ['jitter', 'Jitter'],
  ['budgets', 'SLA Budgets'],
  ['diff', 'Differential Regression'],
  ['wcet', 'Static WCET Comparison'],
];

const quickExports: readonly (readonly [string, QuickExportId, string, string])[] = [
  ['export-csv', 'csv', 'Export metrics (CSV)', 'spreadsheet excel'],
  [
    'export-json',
    'json',
    'Export downstream telemetry (JSON)',
    'json schema downstream trevanix otawa ait rapitime',
  ],
  ['export-md', 'markdown', 'Export report (Markdown)', 'summary document'],
  [
    'export-html',
    'html',
    'Export audit report (HTML / Print PDF)',
    'html pdf compliance wcet audit report',
  ],
  ['export-speedscope', 'speedscope', 'Export call tree (Speedscope)', 'flame graph'],
];

function actionCommands(s: PaletteState, a: PaletteActions): PaletteCommand[] {
  const busy = busyReason(s);
  return [
    {
      id: 'serial-toggle',
      title: s.isSerialConnected ? 'Disconnect hardware target' : 'Connect hardware target',
      keywords: 'com port uart rtt tcp connect disconnect',
      disabledReason: connectReason(s),
      run: a.toggleConnection,
    },
    {
      id: 'capture',
      title: 'Capture hardware snapshot',
      keywords: 'prof-dump serial',
      disabledReason: captureReason(s),
      run: a.captureSnapshot,
    },
    {
      id: 'live',
      title: s.isLive ? 'Stop live capture' : 'Start live capture',
      disabledReason: s.isLive ? undefined : liveReason(s),
      run: a.toggleLiveCapture,
    },
    {
      id: 'status',
      title: 'Query target status',
      keywords: 'prof-status',
      disabledReason: captureReason(s),
      run: a.queryTargetStatus,
    },
    {
      id: 'reset-hw',
      title: 'Reset hardware counters…',
      keywords: 'prof-reset',
      disabledReason: captureReason(s),
      run: a.resetTargetCounters,
    },
    {
      id: 'pin',
      title: 'Pin current snapshot as baseline',
      disabledReason: snapshotReason(s),
      run: a.pinBaseline,
    },
    {
      id: 'salvage',
      title: `Salvage mode: turn ${s.salvageMode ? 'off' : 'on'}`,
      keywords: 'crc bypass',
      disabledReason: busy,
      run: a.toggleSalvage,
    },
    {
      id: 'theme-toggle',
      title: s.theme === 'dark' ? 'Switch to Light theme' : 'Switch to Dark theme',
      keywords: 'theme light dark mode color appearance',
      run: a.toggleTheme,
    },
    {
      id: 'workspace-save',
      title: 'Save workspace (.profproj)',
      keywords: 'project settings budgets',
      run: a.saveWorkspace,
    },
    {
      id: 'check-updates',
      title: 'Check for software updates...',
      keywords: 'updater update upgrade release maintenance air-gap version',
      run: a.openUpdates,
    },
    {
      id: 'budgets-clear',
      title: 'Clear Korvane SLA budgets',
      keywords: 'sla deadline',
      disabledReason: s.hasBudgetOverrides ? undefined : 'No Korvane budgets set',
      run: a.clearBudgets,
    },
    {
      id: 'demo-toggle',
      title: s.isDemo ? 'Clear demo simulation' : 'Load sample demo',
      keywords: 'demo simulator sample mock',
      disabledReason: busy,
      run: a.toggleDemo,
    },
  ].map((command) => ({ ...command, group: 'Action' }));
}

// A unit entry is disabled only while that very unit is shown: in cycles mode both time units
// can be chosen.
function unitCommand(s: PaletteState, a: PaletteActions, unit: 'us' | 'ms'): PaletteCommand {
  return {
    id: `unit-${unit}`,
    group: 'View',
    title: `Show cycles with ${displayUnitNames.get(unit)}`,
    keywords: 'units',
    disabledReason: s.displayUnit === unit ? 'Already selected' : undefined,
    run: () => a.setDisplayUnit(unit),
  };
}

function viewCommands(s: PaletteState, a: PaletteActions): PaletteCommand[] {
  return [
    ...views.map(([view, name]): PaletteCommand => ({
      id: `view-${view}`,
      group: 'View',
      title: `Go to ${name}`,
      run: () => a.showView(view),
    })),
    unitCommand(s, a, 'us'),
    unitCommand(s, a, 'ms'),
  ];
}

function exportCommands(s: PaletteState, a: PaletteActions): PaletteCommand[] {
  const noSnapshot = snapshotReason(s);
  return [
    {
      id: 'export-dialog',
      title: 'Export telemetry & reports...',
      keywords: 'export save download csv json html bin markdown perfetto speedscope',
      disabledReason: noSnapshot,
      run: a.openExportDialog,
    },
    {
      id: 'export-bin',
      title: 'Export snapshot (.bin)',
      keywords: 'prof-bin save',
      disabledReason: noSnapshot,
      run: a.exportBinarySnapshot,
    },
    ...quickExports.map(([id, format, title, keywords]) => ({
      id,
      title,
      keywords,
      disabledReason: noSnapshot,
      run: () => a.exportQuick(format),
    })),
    {
      id: 'export-perfetto',
      title: 'Export timeline (Perfetto)',
      keywords: 'chrome trace stream',
      disabledReason: streamExportReason(s),
      run: () => a.exportQuick('perfetto'),
    },
  ].map((command) => ({ ...command, group: 'Export' }));
}

// A function entry. A snapshot has up to 65,535 records and the palette shows 50 entries at most,
// so an entry keeps only its record and works out its id and texts when they are read: formatting
// every record's figures up front made opening the palette on a large snapshot take seconds.
class FunctionCommand implements PaletteCommand {
  readonly group = 'Function';
  readonly record: DumpRecord;
  readonly run: () => void;

  constructor(record: DumpRecord, showFunction: PaletteActions['showFunction']) {
    this.record = record;
    this.run = () => showFunction(record);
  }

  get id(): string {
    return `fn-${this.record.fnAddress}-${this.record.callerSite}`;
  }

  get title(): string {
    return this.record.functionName;
  }

  get detail(): string {
    const { callCount, maxCycles } = this.record;
    return `${groupedInteger(callCount)} calls · max ${groupedInteger(maxCycles)} cyc`;
  }
}

// One entry per record of the current snapshot, in record order.
export function functionPaletteCommands(
  records: readonly DumpRecord[],
  showFunction: PaletteActions['showFunction'],
): PaletteCommand[] {
  return records.map((record) => new FunctionCommand(record, showFunction));
}

// Everything the workbench can do now or could do with other state, then the function entries.
// Those change only with the snapshot: a caller that rebuilds the list often passes the entries
// it made once for the snapshot's records.
export function buildPaletteCommands(
  s: PaletteState,
  a: PaletteActions,
  functions: readonly PaletteCommand[] = functionPaletteCommands(s.records, a.showFunction),
): PaletteCommand[] {
  return [...actionCommands(s, a), ...viewCommands(s, a), ...exportCommands(s, a), ...functions];
}
