import { useMemo } from 'react';

import type { DumpRecord } from '../model';
import { toggledTheme } from '../kit/theme';
import { hasNativeHost } from '../platform';
import { pinBaseline } from '../imports/baselinePin';
import { toggleDemo } from '../demo/demoActions';
import { targetHandlers } from '../target/targetHandlers';
import { budgetHandlers } from '../views/budgets/budgetHandlers';
import { exportBinarySnapshot, exportQuick } from '../export/exportFlow';
import { toggleSalvage } from '../toolbar/toolbarActions';
import {
  buildPaletteCommands,
  functionPaletteCommands,
  type PaletteActions,
  type PaletteState,
} from '../palette/buildPaletteCommands';
import { CommandPalette } from '../palette/CommandPalette';
import { exportHostOf, saveWorkspaceOf } from './contextActions';
import type { WorkbenchRoot } from './rootTypes';
import type { WorkbenchContext } from './workbenchContext';

const noRecords: readonly DumpRecord[] = [];

function paletteState({ state, budgeted }: WorkbenchContext): PaletteState {
  return {
    importPending: state.importPending,
    isTargetBusy: state.isTargetBusy,
    hasNativeHost: hasNativeHost(),
    transport: state.transport,
    isSerialConnected: state.isSerialConnected,
    isLive: state.isLive,
    serialPortName: state.serialPortName,
    tcpEndpoint: state.tcpEndpoint,
    hasSnapshot: budgeted !== null,
    hasStream: state.session.streamData !== null,
    salvageMode: state.salvageMode,
    theme: state.theme,
    displayUnit: state.displayUnit,
    hasBudgetOverrides: state.budgetOverrides.size > 0,
    isDemo: state.session.source === 'DEMO',
    records: budgeted?.records ?? noRecords,
  };
}

// The same flows the toolbar, the views and the dialogs run.
function paletteActions(context: WorkbenchContext): PaletteActions {
  const { root, local, budgeted } = context;
  const target = targetHandlers(root, (question) => window.confirm(question));
  return {
    toggleConnection: target.onConnectSerial,
    captureSnapshot: target.onCaptureSerial,
    toggleLiveCapture: target.onToggleLive,
    queryTargetStatus: target.onQueryTargetStatus,
    resetTargetCounters: target.onResetTargetCounters,
    pinBaseline: () => pinBaseline(root),
    toggleSalvage: () => local.setSalvageMode(toggleSalvage(root)),
    toggleTheme: () => local.setTheme(toggledTheme),
    saveWorkspace: () => saveWorkspaceOf(context),
    openUpdates: () => root.ui.setOpenDialog('updates'),
    clearBudgets: budgetHandlers(root, budgeted).onClearKorvane,
    toggleDemo: () => toggleDemo(root),
    showView: root.ui.setActiveView,
    setDisplayUnit: root.ui.setDisplayUnit,
    openExportDialog: () => root.ui.setOpenDialog('export'),
    exportBinarySnapshot: () => exportBinarySnapshot(exportHostOf(context)),
    exportQuick: (format) => exportQuick(exportHostOf(context), format),
    showFunction: (record) => showFunction(root, record),
  };
}

// A function entry shows Metrics with the record selected and its details open.
function showFunction(root: WorkbenchRoot, record: DumpRecord): void {
  root.ui.setActiveView('metrics');
  root.ui.setSelectedRecord(record);
  root.ui.setInspectorOpen(true);
}

// The palette over the workbench as rendered now. The list is rebuilt at each render of the
// workbench while it is open; the function entries, one per record, only when the snapshot
// changes.
export function WorkbenchPalette({ context }: { context: WorkbenchContext }) {
  const { root } = context;
  const state = paletteState(context);
  const functions = useMemo(
    () => functionPaletteCommands(state.records, (record) => showFunction(root, record)),
    [state.records, root],
  );
  return (
    <CommandPalette
      commands={buildPaletteCommands(state, paletteActions(context), functions)}
      onClose={() => root.ui.setOpenDialog(null)}
    />
  );
}
