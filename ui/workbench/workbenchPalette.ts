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
  type PaletteActions,
  type PaletteState,
} from '../palette/buildPaletteCommands';
import type { PaletteCommand } from '../palette/paletteCommand';
import { exportHostOf, saveWorkspaceOf } from './contextActions';
import type { WorkbenchContext } from './workbenchContext';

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
    records: budgeted?.records ?? [],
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
    showFunction: (record) => {
      root.ui.setActiveView('metrics');
      root.ui.setSelectedRecord(record);
      root.ui.setInspectorOpen(true);
    },
  };
}

// The palette's list for the workbench as rendered now.
export function workbenchPaletteCommands(context: WorkbenchContext): PaletteCommand[] {
  return buildPaletteCommands(paletteState(context), paletteActions(context));
}
