import { Fragment, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';

import { summarizeSnapshotIntegrity, type DumpRecord } from '../model';
import { hasNativeHost } from '../platform';
import { DemoBanner, WarningNote } from '../kit/DataBanners';
import { applyTheme, toggledTheme } from '../kit/theme';
import { buildBadge } from '../symbols/buildBadge';
import { importSymbolsFile } from '../symbols/importSymbols';
import { DropOverlay } from '../imports/DropOverlay';
import { fileDragHandlers, importDroppedFiles, workbenchDropImports } from '../imports/fileDrop';
import { importBaselineFile } from '../imports/baselineImport';
import { pinBaseline } from '../imports/baselinePin';
import { importSnapshotFile } from '../imports/snapshotImport';
import { importStreamFile } from '../imports/streamImport';
import { startWatching, startWatchPolling, stopWatching } from '../watch/watchActions';
import { clearDemo, loadDemo, toggleDemo } from '../demo/demoActions';
import { demoSymbols, demoTaskNames } from '../demo/demoTables';
import { startLiveLoop } from '../target/liveCapture';
import { refreshSerialPorts } from '../target/serialPortRefresh';
import { connectOrCapture } from '../target/targetCapture';
import { targetHandlers } from '../target/targetHandlers';
import { budgetHandlers } from '../views/budgets/budgetHandlers';
import { applyBudgetOverrides, breachedFunctionNames } from '../views/budgets/budgets';
import { SlaBudgetsView } from '../views/budgets/SlaBudgetsView';
import { useSlaAlarm } from '../views/budgets/useSlaAlarm';
import { CallTreeView } from '../views/calltree/CallTreeView';
import { ComparisonView } from '../views/compare/ComparisonView';
import { FunctionInspector } from '../views/function/FunctionDrawer';
import { JitterView } from '../views/jitter/JitterView';
import { CaptureKpiRibbon } from '../views/metrics/CaptureKpiRibbon';
import { MetricsTable } from '../views/metrics/MetricsTable';
import { TimelineEmpty } from '../views/timeline/TimelineEmpty';
import { TimelineView } from '../views/timeline/TimelineView';
import { StaticTimingPanel } from '../views/wcet/StaticTimingPanel';
import { staticTimingHandlers } from '../views/wcet/staticTimingActions';
import { useStaticTiming } from '../views/wcet/useStaticTiming';
import {
  importStaticAnalysisFile,
  staticAnalysisImportHost,
} from '../imports/staticTiming/importStaticAnalysis';
import { ExportDialog } from '../export/ExportDialog';
import { exportFromDialog } from '../export/exportFlow';
import { sessionHex } from '../export/exportFormats';
import { streamIntegrityWarning } from '../export/streamIntegrityWarning';
import { UpdatesDialog } from '../updates/UpdatesDialog';
import { openWorkspaceFile } from '../workspace/workspaceActions';
import { OperationFeedback } from '../toolbar/OperationFeedback';
import { Toolbar } from '../toolbar/Toolbar';
import { toggleSalvage } from '../toolbar/toolbarActions';
import { WelcomeCard } from '../toolbar/WelcomeCard';
import { usePaletteShortcut } from '../palette/paletteShortcut';
import { AnalysisTabs, type ActiveView } from './AnalysisTabs';
import { exportHostOf, saveWorkspaceOf } from './contextActions';
import { historyHandlers } from './historyActions';
import type { DialogId } from './rootTypes';
import { shownRecord } from './shownRecord';
import { SnapshotHistoryPanel } from './SnapshotHistoryPanel';
import { SnapshotWarmUp } from './SnapshotWarmUp';
import { SnapshotLine } from './SnapshotLine';
import { useWorkbenchState } from './useWorkbenchState';
import { WorkbenchPalette } from './WorkbenchPalette';
import { exposeWorkbenchToAutomation } from './workbenchAutomation';
import type { WorkbenchContext } from './workbenchContext';

type Entry = (context: WorkbenchContext) => ReactNode;

const noRecords: readonly DumpRecord[] = [];

// What the main area shows for each tab. Adding a view is one entry here; each entry keeps a
// comment line of its own so that changes to neighbouring entries merge apart.
const views: Record<ActiveView, Entry> = {
  // Runtime metrics and the SLA table.
  metrics: ({ root, state, budgeted, shownRecord }) =>
    budgeted && (
      <MetricsTable
        records={budgeted.records}
        frequency={budgeted.header.frequency}
        selectedAddress={shownRecord?.fnAddress ?? null}
        displayUnit={state.displayUnit}
        onSelectRecord={(record) => {
          root.ui.setSelectedRecord(record);
          root.ui.setInspectorOpen(true);
        }}
      />
    ),
  // The RTOS swimlane timeline of a loaded stream; the demo names its functions and lanes.
  timeline: ({ state, budgeted }) => {
    const stream = state.session.streamData;
    if (!stream) return <TimelineEmpty />;
    const isDemo = state.session.source === 'DEMO';
    return (
      <TimelineView
        stream={stream}
        frequency={budgeted?.header.frequency ?? 0}
        displayUnit={state.displayUnit}
        symbols={isDemo ? demoSymbols : state.loadedSymbols}
        taskNames={isDemo ? demoTaskNames : null}
        theme={state.theme}
      />
    );
  },
  // Caller hierarchy and self-cycle treemap.
  calltree: ({ root, state, budgeted, shownRecord }) =>
    budgeted && (
      <CallTreeView
        records={budgeted.records}
        frequency={budgeted.header.frequency}
        displayUnit={state.displayUnit}
        selectedRecord={shownRecord}
        onInspectRecord={(record) => {
          root.ui.setSelectedRecord(record);
          root.ui.setInspectorOpen(true);
        }}
      />
    ),
  // Kept runs of this session.
  history: ({ root, state, isBusy }) => (
    <SnapshotHistoryPanel
      session={state.session}
      disabled={state.isLive || isBusy}
      {...historyHandlers(root, (question) => window.confirm(question))}
    />
  ),
  // Estimated timing spread, latency histograms and percentiles.
  jitter: ({ root, state, budgeted, shownRecord }) =>
    budgeted && (
      <JitterView
        records={budgeted.records}
        frequency={budgeted.header.frequency}
        displayUnit={state.displayUnit}
        selectedRecord={shownRecord}
        onSelectRecord={root.ui.setSelectedRecord}
      />
    ),
  // Per-function SLA budgets and breach status.
  budgets: ({ root, state, budgeted }) => (
    <SlaBudgetsView
      records={budgeted?.records ?? noRecords}
      overrides={state.budgetOverrides}
      warnPercent={state.warnPercent}
      onWarnPercentChange={root.ui.setWarnPercent}
      {...budgetHandlers(root, budgeted)}
      hasKorvaneBudgets={state.budgetOverrides.size > 0}
      isDemo={state.session.source === 'DEMO'}
      frequency={budgeted?.header.frequency ?? 0}
      displayUnit={state.displayUnit}
    />
  ),
  // Baseline versus current comparison.
  diff: ({ root, state, budgeted }) => {
    const baseline = state.session.baselineDump;
    const integrity =
      baseline &&
      summarizeSnapshotIntegrity(baseline, root.bookkeeping.salvagedSnapshots.has(baseline));
    return (
      <>
        {integrity?.needsWarning && (
          <WarningNote message={`Baseline integrity: ${integrity.message}`} />
        )}
        <ComparisonView
          displayUnit={state.displayUnit}
          baselineDump={baseline}
          currentDump={budgeted}
          onImportBaselineFile={(file) =>
            void root.guard.runImport('Importing baseline.', () => importBaselineFile(root, file))
          }
          onPinCurrentAsBaseline={() => pinBaseline(root)}
        />
      </>
    );
  },
  // Static timing; the command palette opens it.
  wcet: ({ root, state, budgeted, staticTiming }) => (
    <StaticTimingPanel
      staticAnalysis={state.staticAnalysis}
      analysisSidecar={state.analysisSidecar}
      derived={staticTiming.derived}
      rows={staticTiming.rows}
      isDemo={state.session.source === 'DEMO'}
      frequency={budgeted?.header.frequency ?? 0}
      displayUnit={state.displayUnit}
      analysisClockText={state.analysisClockText}
      wcetAllowanceText={state.wcetAllowanceText}
      {...staticTimingHandlers(root, state.staticAnalysis)}
    />
  ),
};

// The modal dialogs, each shown while `openDialog` names it.
const dialogs: Record<DialogId, Entry> = {
  // Mounted among the drawers instead, so that its chosen format outlives each opening.
  export: () => null,
  // Checks for, downloads and installs updates.
  updates: ({ root, state }) => (
    <UpdatesDialog
      isOpen
      onClose={() => root.ui.setOpenDialog(null)}
      isCapturing={state.isLive || state.isTargetBusy}
    />
  ),
  // Finds and runs any command, view or function by name.
  palette: (context) => <WorkbenchPalette context={context} />,
};

// Panels beside the active view, and dialogs whose choices outlive each opening: always
// mounted, each decides from the state whether it shows.
const drawers: Record<string, Entry> = {
  // The shown record's details beside the Metrics table or the Call Tree, opened by choosing a
  // row or a name there.
  inspector: ({ root, state, budgeted, shownRecord, staticTiming }) =>
    budgeted &&
    state.inspectorOpen &&
    viewsWithInspector.has(state.activeView) && (
      <FunctionInspector
        record={shownRecord}
        records={budgeted.records}
        frequency={budgeted.header.frequency}
        displayUnit={state.displayUnit}
        analysisFrequency={staticTiming.derived.analysisClockHz}
        wcetComparison={
          staticTiming.rows.find((row) => row.functionName === shownRecord?.functionName) ?? null
        }
        onClose={() => root.ui.setInspectorOpen(false)}
        onUpdateBudget={(fnAddress, cycles) => {
          const record = budgeted.records.find((r) => r.fnAddress === fnAddress);
          if (record) budgetHandlers(root, budgeted).onSetBudget(record.functionName, cycles);
        }}
      />
    ),
  // Writes the shown data in a chosen format; keeps the chosen format between openings.
  export: (context) => (
    <ExportDialog
      isOpen={context.state.openDialog === 'export'}
      onClose={() => context.root.ui.setOpenDialog(null)}
      hasDump={context.budgeted !== null}
      hasStream={context.state.session.streamData !== null}
      sessionIdHex={sessionHex(context.budgeted?.header.sessionId ?? null)}
      onExport={(format, fileName) => exportFromDialog(exportHostOf(context), format, fileName)}
    />
  ),
};

const viewsWithInspector: ReadonlySet<ActiveView> = new Set(['metrics', 'calltree']);

// Views that have nothing to show without a snapshot offer the ways in instead.
const welcomeViews: ReadonlySet<ActiveView> = new Set(['metrics', 'calltree', 'jitter']);

// The workbench: its state lives in `useWorkbenchState`, the flows run through the root, and
// this draws the toolbar, the banners, the snapshot line, the tabs, the active view, the drawers
// and the open dialog.
export default function App() {
  const { root, state, local } = useWorkbenchState();
  const { session, theme, isLive, transport, isSerialConnected, salvageMode } = state;
  const { loadedSymbols, loadedElf, budgetOverrides, warnPercent, displayUnit } = state;
  const snapshotChooser = useRef<HTMLInputElement>(null);
  const openMenuButton = useRef<HTMLButtonElement>(null);
  const [drag] = useState(() =>
    fileDragHandlers(
      local.setIsDraggingFiles,
      (files) =>
        void importDroppedFiles(root, files, {
          ...workbenchDropImports(root),
          workspace: (file) => openWorkspaceFile(root, file),
        }),
    ),
  );

  // Start-up, in this order: the theme, the watched-file poll, the silent port listing.
  useEffect(() => applyTheme(theme), [theme]);
  useEffect(() => (hasNativeHost() ? startWatchPolling(root) : undefined), [root]);
  useEffect(() => exposeWorkbenchToAutomation(root), [root]);
  usePaletteShortcut(local.togglePalette);
  useEffect(() => {
    if (transport === 'UART_SERIAL' && hasNativeHost()) void refreshSerialPorts(root, false);
  }, [root, transport]);
  // Live capture restarts from its first poll whenever what it depends on changes.
  useEffect(
    () => startLiveLoop(root, { isLive, transport, isSerialConnected }),
    [
      root,
      isLive,
      transport,
      isSerialConnected,
      salvageMode,
      loadedSymbols,
      loadedElf,
      session.source,
    ],
  );

  const current = session.currentDump;
  const isDemo = session.source === 'DEMO';
  const importBusy = state.importPending !== null;
  const { salvagedSnapshots, uncheckedStreams } = root.bookkeeping;
  const currentIntegrity =
    current && summarizeSnapshotIntegrity(current, salvagedSnapshots.has(current));
  const streamWarning = streamIntegrityWarning(session.streamData, uncheckedStreams);

  const budgeted = useMemo(() => {
    if (!current) return null;
    const records = applyBudgetOverrides(current.records, budgetOverrides);
    return records === current.records ? current : { ...current, records };
  }, [current, budgetOverrides]);
  const breachedNames = useMemo(
    () => (budgeted ? breachedFunctionNames(budgeted.records, budgetOverrides, warnPercent) : []),
    [budgeted, budgetOverrides, warnPercent],
  );
  useSlaAlarm(breachedNames, isDemo, root.ui.setStatusMessage);
  const staticTiming = useStaticTiming(
    state,
    budgeted,
    (current && root.bookkeeping.snapshotSymbolInfo.get(current)?.elf) ?? null,
    isDemo,
  );
  const context: WorkbenchContext = {
    root,
    state,
    local,
    budgeted,
    shownRecord: shownRecord(budgeted?.records ?? [], state.selectedRecord),
    breachedCount: breachedNames.length,
    isBusy: importBusy || state.isTargetBusy,
    staticTiming,
  };

  const importDumpFile = (file: File) =>
    void root.guard.runImport('Importing snapshot.', () => importSnapshotFile(root, file));
  const importTimelineFile = (file: File) =>
    void root.guard.runImport('Importing timeline.', () => importStreamFile(root, file));
  const badge = buildBadge(
    current,
    current ? root.bookkeeping.snapshotSymbolInfo.get(current) : undefined,
    loadedElf,
    isDemo,
  );

  const welcome = !budgeted && welcomeViews.has(state.activeView) && (
    <WelcomeCard
      onConnectTarget={() => connectOrCapture(root)}
      onOpenDumpFile={() => snapshotChooser.current?.click()}
      onLoadDemo={() => loadDemo(root)}
      isSerialConnected={isSerialConnected}
      isCaptureDisabled={state.isTargetBusy || isLive}
      isBusy={context.isBusy}
    />
  );

  return (
    <div
      className="workbench"
      data-native-host={hasNativeHost() ? 'true' : 'false'}
      onDragOver={drag.handleDragOver}
      onDragLeave={drag.handleDragLeave}
      onDrop={drag.handleDrop}
    >
      {state.isDraggingFiles && <DropOverlay />}
      <input
        ref={snapshotChooser}
        className="workbench__chooser"
        type="file"
        accept=".bin,.dump"
        hidden
        disabled={context.isBusy}
        onChange={(event) => {
          const file = event.target.files?.[0];
          event.target.value = '';
          if (file) importDumpFile(file);
        }}
      />
      <Toolbar
        transport={transport}
        tcpEndpoint={state.tcpEndpoint}
        isLive={isLive}
        isDemo={isDemo}
        onResetDemo={() => toggleDemo(root)}
        salvageMode={salvageMode}
        onToggleSalvage={() => local.setSalvageMode(toggleSalvage(root))}
        onImportDumpFile={importDumpFile}
        onImportStreamFile={importTimelineFile}
        onOpenExportModal={() => root.ui.setOpenDialog('export')}
        onImportWorkspaceFile={(file) =>
          void root.guard.runImport('Opening workspace.', () => openWorkspaceFile(root, file))
        }
        onSaveWorkspace={() => saveWorkspaceOf(context)}
        onImportWcetFile={(file) =>
          void root.guard.runImport('Importing static analysis.', () =>
            importStaticAnalysisFile(staticAnalysisImportHost(root), file),
          )
        }
        onImportSymbolsFile={(file) =>
          void root.guard.runImport('Importing symbols.', () => importSymbolsFile(root, file))
        }
        symbolCount={badge.symbolCount}
        elfVerification={badge.elfVerification}
        statusMessage={state.statusMessage}
        isSerialConnected={isSerialConnected}
        serialPorts={state.serialPorts}
        serialPortName={state.serialPortName}
        isSerialBusy={state.isTargetBusy}
        isImportBusy={importBusy}
        displayUnit={displayUnit}
        onDisplayUnitChange={root.ui.setDisplayUnit}
        captureProgress={state.captureProgress}
        baudRate={state.baudRate}
        watchedFiles={state.watchedFiles}
        onWatchFile={hasNativeHost() ? (kind) => void startWatching(root, kind) : undefined}
        onStopFileWatch={(kind) => stopWatching(root, kind)}
        theme={theme}
        onToggleTheme={() => local.setTheme(toggledTheme)}
        onOpenUpdatesModal={() => root.ui.setOpenDialog('updates')}
        onOpenPalette={() => root.ui.setOpenDialog('palette')}
        openTargetRequest={state.openTargetRequest}
        nativeEnvironment={hasNativeHost()}
        openButtonRef={openMenuButton}
        {...targetHandlers(root, (question) => window.confirm(question))}
      />
      <OperationFeedback
        pending={state.importPending ?? state.targetPending}
        error={state.operationError}
        onDismiss={() => {
          root.ui.setOperationError(() => null);
          openMenuButton.current?.focus();
        }}
      />
      {isDemo && <DemoBanner onReturnToCleanWorkspace={() => clearDemo(root)} />}
      {currentIntegrity?.needsWarning && (
        <WarningNote lead="Capture integrity:" message={currentIntegrity.message} />
      )}
      {streamWarning && <WarningNote message={streamWarning} />}
      {current && (
        <SnapshotLine
          label={isDemo ? 'Synthetic demo' : session.currentLabel}
          frequency={current.header.frequency}
          displayUnit={displayUnit}
        />
      )}
      {budgeted && (
        <CaptureKpiRibbon
          dump={budgeted}
          displayUnit={displayUnit}
          budgetBreaches={context.breachedCount}
        />
      )}
      <AnalysisTabs
        activeView={state.activeView}
        breachedFunctionCount={context.breachedCount}
        onSelectView={root.ui.setActiveView}
      />
      <div className="workbench__stage">
        <main className="workbench__view" aria-busy={importBusy}>
          {welcome || views[state.activeView](context)}
        </main>
        {Object.entries(drawers).map(([id, drawer]) => (
          <Fragment key={id}>{drawer(context)}</Fragment>
        ))}
      </div>
      {state.openDialog && dialogs[state.openDialog](context)}
      {!current && <SnapshotWarmUp displayUnit={displayUnit} />}
    </div>
  );
}
