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
} from '../views/budgets';
import { CaptureKpiRibbon } from '../views/CaptureKpiRibbon';
import { MetricsTable } from '../views/MetricsTable';
import type { SerialPortEntry } from '../target/serialPorts';
import type { TransportKind } from '../target/transportKind';
import { AnalysisTabs, type ActiveView } from './AnalysisTabs';
import { DemoBanner, WarningNote } from './DataBanners';
import { clearDemo } from './demoActions';
import { DisplayUnitSwitch } from './DisplayUnitSwitch';
import { historyHandlers } from './historyActions';
import type { OperationError } from './operationGuard';
import { refreshSerialPorts } from './serialPortRefresh';
import { newSession, type SessionState } from './session';
import { SnapshotHistoryPanel } from './SnapshotHistoryPanel';
import { importSnapshotFile } from './snapshotImport';
import { SnapshotLine } from './SnapshotLine';
import { applyTheme, readStoredTheme, toggledTheme, type Theme } from './theme';
import { ThemeButton } from './ThemeButton';
import { TimelineEmpty } from './TimelineEmpty';
import { startWatchPolling } from './watchActions';
import { WorkbenchRoot, type WatchedFiles } from './workbenchRoot';

export const readyStatus = 'Ready · Connect target or load capture to begin';

// The workbench: holds every piece of state, runs the flows through `WorkbenchRoot`, and draws
// the toolbar strip, the banners, the snapshot line, the tabs and the active view.
export default function App() {
  const [activeView, setActiveView] = useState<ActiveView>('metrics');
  const [transport, setTransport] = useState<TransportKind>('UART_SERIAL');
  const [isLive, setIsLive] = useState(false);
  const [displayUnit, setDisplayUnit] = useState<DisplayUnit>('cycles');
  const [theme, setTheme] = useState<Theme>(readStoredTheme);
  const [session, setSession] = useState<SessionState>(newSession);
  const [, setWatchedFiles] = useState<WatchedFiles>(() => new Map());
  const [, setSerialPorts] = useState<SerialPortEntry[]>([]);
  const [, setSerialPortName] = useState('');
  const [isTargetBusy, setIsTargetBusy] = useState(false);
  const [importPending, setImportPending] = useState<string | null>(null);
  const [, setTargetPending] = useState<string | null>(null);
  const [, setOperationError] = useState<OperationError | null>(null);
  const [, setInspectorOpen] = useState(false);
  const [selectedRecord, setSelectedRecord] = useState<DumpRecord | null>(null);
  const [budgetOverrides, setBudgetOverrides] = useState<BudgetOverrideMap>(() => new Map());
  const [warnPercent] = useState(defaultAtRiskPercent);
  const [statusMessage, setStatusMessage] = useState(readyStatus);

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
      }),
  );
  const snapshotChooser = useRef<HTMLInputElement>(null);

  // Start-up, in this order: the theme, the watched-file poll, the silent port listing.
  useEffect(() => applyTheme(theme), [theme]);
  useEffect(() => (hasNativeHost() ? startWatchPolling(root) : undefined), [root]);
  useEffect(() => {
    if (transport === 'UART_SERIAL' && hasNativeHost()) void refreshSerialPorts(root, false);
  }, [root, transport]);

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

  function activeViewContent(): ReactNode {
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
    <div className="workbench" data-native-host={hasNativeHost() ? 'true' : 'false'}>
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
          if (file)
            void root.guard.runImport('Importing snapshot.', () => importSnapshotFile(root, file));
        }}
      />
      <header className="workbench__top">
        <div className="workbench__controls">
          <DisplayUnitSwitch displayUnit={displayUnit} onDisplayUnitChange={setDisplayUnit} />
          <ThemeButton theme={theme} onToggleTheme={() => setTheme(toggledTheme)} />
        </div>
        <p className="workbench__status" role="status">
          {statusMessage}
        </p>
      </header>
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
