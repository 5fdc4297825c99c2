import { useEffect, useMemo, useRef, useState, type ReactNode } from 'react';

import { summarizeSnapshotIntegrity, type DisplayUnit, type DumpRecord } from '../model';
import { streamIntegrityWarning } from '../export/streamIntegrityWarning';
import { hasNativeHost } from '../platform';
import {
  applyBudgetOverrides,
  breachedFunctionNames,
  computeSlaRows,
  defaultAtRiskPercent,
  type BudgetOverrideMap,
} from '../views/budgets/budgets';
import { buildBadge } from '../symbols/buildBadge';
import { importSymbolsFile } from '../symbols/importSymbols';
import type { LoadedElfInfo, SymbolMap } from '../symbols/types';
import { CaptureKpiRibbon } from '../views/metrics/CaptureKpiRibbon';
import { MetricsTable } from '../views/metrics/MetricsTable';
import type { CaptureProgress } from '../target/captureProgress';
import { defaultBaudRate, defaultTcpEndpoint } from '../target/linkDefaults';
import type { SerialPortEntry } from '../target/serialPorts';
import type { TransportKind } from '../target/transportKind';
import { AnalysisTabs, type ActiveView } from './AnalysisTabs';
import { DemoBanner, WarningNote } from '../kit/DataBanners';
import { clearDemo, loadDemo, toggleDemo } from '../demo/demoActions';
import { DropOverlay } from '../imports/DropOverlay';
import { fileDragHandlers, importDroppedFiles, workbenchDropImports } from '../imports/fileDrop';
import { historyHandlers } from './historyActions';
import { startLiveLoop } from '../target/liveCapture';
import { OperationFeedback } from '../toolbar/OperationFeedback';
import type { OperationError } from '../kit/operationGuard';
import { refreshSerialPorts } from '../target/serialPortRefresh';
import { newSession, type SessionState } from '../model/session';
import { SnapshotHistoryPanel } from './SnapshotHistoryPanel';
import { importSnapshotFile } from '../imports/snapshotImport';
import { SnapshotLine } from './SnapshotLine';
import { importStreamFile } from '../imports/streamImport';
import { connectOrCapture } from '../target/targetCapture';
import { targetHandlers } from '../target/targetHandlers';
import { applyTheme, readStoredTheme, toggledTheme, type Theme } from '../kit/theme';
import { TimelineEmpty } from '../views/timeline/TimelineEmpty';
import { Toolbar } from '../toolbar/Toolbar';
import { toggleSalvage } from '../toolbar/toolbarActions';
import { startWatching, startWatchPolling, stopWatching } from '../watch/watchActions';
import { WelcomeCard } from '../toolbar/WelcomeCard';
import { exposeWorkbenchToAutomation } from './workbenchAutomation';
import { WorkbenchRoot, type WatchedFiles } from './workbenchRoot';

export const readyStatus = 'Ready · Connect target or load capture to begin';

// Views that have nothing to show without a snapshot offer the ways in instead.
const welcomeViews: ReadonlySet<ActiveView> = new Set(['metrics', 'calltree', 'jitter']);

// The workbench: holds every piece of state, runs the flows through `WorkbenchRoot`, and draws
// the toolbar, the banners, the snapshot line, the tabs and the active view.
export default function App() {
  const [activeView, setActiveView] = useState<ActiveView>('metrics');
  const [transport, setTransport] = useState<TransportKind>('UART_SERIAL');
  const [tcpEndpoint, setTcpEndpoint] = useState(defaultTcpEndpoint);
  const [isLive, setIsLive] = useState(false);
  const [salvageMode, setSalvageMode] = useState(false);
  const [displayUnit, setDisplayUnit] = useState<DisplayUnit>('cycles');
  const [theme, setTheme] = useState<Theme>(readStoredTheme);
  const [session, setSession] = useState<SessionState>(newSession);
  const [watchedFiles, setWatchedFiles] = useState<WatchedFiles>(() => new Map());
  const [isSerialConnected, setIsSerialConnected] = useState(false);
  const [serialPorts, setSerialPorts] = useState<SerialPortEntry[]>([]);
  const [serialPortName, setSerialPortName] = useState('');
  const [baudRate, setBaudRate] = useState(defaultBaudRate);
  const [captureProgress, setCaptureProgress] = useState<CaptureProgress | null>(null);
  const [isTargetBusy, setIsTargetBusy] = useState(false);
  const [importPending, setImportPending] = useState<string | null>(null);
  const [targetPending, setTargetPending] = useState<string | null>(null);
  const [operationError, setOperationError] = useState<OperationError | null>(null);
  const [, setInspectorOpen] = useState(false);
  const [selectedRecord, setSelectedRecord] = useState<DumpRecord | null>(null);
  const [budgetOverrides, setBudgetOverrides] = useState<BudgetOverrideMap>(() => new Map());
  const [warnPercent] = useState(defaultAtRiskPercent);
  const [statusMessage, setStatusMessage] = useState(readyStatus);
  const [openTargetRequest, setOpenTargetRequest] = useState(0);
  const [isDraggingFiles, setIsDraggingFiles] = useState(false);
  const [loadedSymbols, setLoadedSymbols] = useState<SymbolMap | null>(null);
  const [loadedElf, setLoadedElf] = useState<LoadedElfInfo | null>(null);

  const [root] = useState(
    () =>
      new WorkbenchRoot({
        setStatusMessage,
        setOperationError,
        setImportPending,
        setTargetPending,
        setIsTargetBusy,
        setSession,
        setIsLive,
        setSelectedRecord,
        setInspectorOpen,
        setActiveView,
        setWatchedFiles,
        setSerialPorts,
        setSerialPortName,
        setTransport,
        setBudgetOverrides,
        setTcpEndpoint,
        setBaudRate,
        setIsSerialConnected,
        setCaptureProgress,
        setOpenTargetRequest,
        setLoadedSymbols: (symbols, elf) => {
          setLoadedSymbols(symbols);
          setLoadedElf(elf);
        },
      }),
  );
  const snapshotChooser = useRef<HTMLInputElement>(null);
  const openMenuButton = useRef<HTMLButtonElement>(null);
  const [drag] = useState(() =>
    fileDragHandlers(
      setIsDraggingFiles,
      (files) => void importDroppedFiles(root, files, workbenchDropImports(root)),
    ),
  );

  // Start-up, in this order: the theme, the watched-file poll, the silent port listing.
  useEffect(() => applyTheme(theme), [theme]);
  useEffect(() => (hasNativeHost() ? startWatchPolling(root) : undefined), [root]);
  useEffect(() => exposeWorkbenchToAutomation(root), [root]);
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
  const baseline = session.baselineDump;
  const isDemo = session.source === 'DEMO';
  const importBusy = importPending !== null;
  const { salvagedSnapshots, uncheckedStreams } = root.bookkeeping;
  const currentIntegrity =
    current && summarizeSnapshotIntegrity(current, salvagedSnapshots.has(current));
  const baselineIntegrity =
    baseline && summarizeSnapshotIntegrity(baseline, salvagedSnapshots.has(baseline));
  const streamWarning = streamIntegrityWarning(session.streamData, uncheckedStreams);

  // The current snapshot as every view sees it: the workbench's budgets applied by name.
  const budgeted = useMemo(() => {
    if (!current) return null;
    const records = applyBudgetOverrides(current.records, budgetOverrides);
    return records === current.records ? current : { ...current, records };
  }, [current, budgetOverrides]);
  const breachedCount = useMemo(
    () =>
      budgeted
        ? breachedFunctionNames(computeSlaRows(budgeted.records, budgetOverrides, warnPercent))
            .length
        : 0,
    [budgeted, budgetOverrides, warnPercent],
  );
  const shownRecord = selectedRecord ?? budgeted?.records[0] ?? null;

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

  const welcome = !budgeted && welcomeViews.has(activeView) && (
    <WelcomeCard
      onConnectTarget={() => connectOrCapture(root)}
      onOpenDumpFile={() => snapshotChooser.current?.click()}
      onLoadDemo={() => loadDemo(root)}
      isSerialConnected={isSerialConnected}
      isCaptureDisabled={isTargetBusy || isLive}
      isBusy={importBusy || isTargetBusy}
    />
  );

  function activeViewContent(): ReactNode {
    if (welcome) return welcome;
    switch (activeView) {
      case 'history':
        return (
          <SnapshotHistoryPanel
            session={session}
            disabled={isLive || isTargetBusy || importBusy}
            {...historyHandlers(root, (question) => window.confirm(question))}
          />
        );
      case 'timeline':
        return session.streamData ? null : <TimelineEmpty />;
      case 'metrics':
        return (
          budgeted && (
            <MetricsTable
              records={budgeted.records}
              frequency={budgeted.header.frequency}
              selectedAddress={shownRecord?.fnAddress ?? null}
              displayUnit={displayUnit}
              onSelectRecord={(record) => {
                setSelectedRecord(record);
                setInspectorOpen(true);
              }}
            />
          )
        );
      case 'diff':
        return (
          baselineIntegrity?.needsWarning && (
            <WarningNote message={`Baseline integrity: ${baselineIntegrity.message}`} />
          )
        );
      default:
        return null;
    }
  }

  return (
    <div
      className="workbench"
      data-native-host={hasNativeHost() ? 'true' : 'false'}
      onDragOver={drag.handleDragOver}
      onDragLeave={drag.handleDragLeave}
      onDrop={drag.handleDrop}
    >
      {isDraggingFiles && <DropOverlay />}
      <input
        ref={snapshotChooser}
        className="workbench__chooser"
        type="file"
        accept=".bin,.dump"
        hidden
        disabled={importBusy || isTargetBusy}
        onChange={(event) => {
          const file = event.target.files?.[0];
          event.target.value = '';
          if (file) importDumpFile(file);
        }}
      />
      <Toolbar
        transport={transport}
        tcpEndpoint={tcpEndpoint}
        isLive={isLive}
        isDemo={isDemo}
        onResetDemo={() => toggleDemo(root)}
        salvageMode={salvageMode}
        onToggleSalvage={() => setSalvageMode(toggleSalvage(root))}
        onImportDumpFile={importDumpFile}
        onImportStreamFile={importTimelineFile}
        onImportSymbolsFile={(file) =>
          void root.guard.runImport('Importing symbols.', () => importSymbolsFile(root, file))
        }
        symbolCount={badge.symbolCount}
        elfVerification={badge.elfVerification}
        statusMessage={statusMessage}
        isSerialConnected={isSerialConnected}
        serialPorts={serialPorts}
        serialPortName={serialPortName}
        isSerialBusy={isTargetBusy}
        isImportBusy={importBusy}
        displayUnit={displayUnit}
        onDisplayUnitChange={setDisplayUnit}
        captureProgress={captureProgress}
        baudRate={baudRate}
        watchedFiles={watchedFiles}
        onWatchFile={hasNativeHost() ? (kind) => void startWatching(root, kind) : undefined}
        onStopFileWatch={(kind) => stopWatching(root, kind)}
        theme={theme}
        onToggleTheme={() => setTheme(toggledTheme)}
        openTargetRequest={openTargetRequest}
        nativeEnvironment={hasNativeHost()}
        openButtonRef={openMenuButton}
        {...targetHandlers(root, (question) => window.confirm(question))}
      />
      <OperationFeedback
        pending={importPending ?? targetPending}
        error={operationError}
        onDismiss={() => {
          setOperationError(null);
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
          budgetBreaches={breachedCount}
        />
      )}
      <AnalysisTabs
        activeView={activeView}
        breachedFunctionCount={breachedCount}
        onSelectView={setActiveView}
      />
      <main className="workbench__view" aria-busy={importBusy}>
        {activeViewContent()}
      </main>
    </div>
  );
}
