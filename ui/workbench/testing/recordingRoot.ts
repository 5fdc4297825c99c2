import type { DumpRecord } from '../../model';
import type { StaticAnalysisImport } from '../../imports/staticTiming/types';
import type { TransportKind } from '../../target/transportKind';
import type { BudgetOverrideMap } from '../../views/budgets/budgets';
import type { CaptureProgress } from '../../target/captureProgress';
import type { ActiveView } from '../AnalysisTabs';
import type { OperationError } from '../../kit/operationGuard';
import type { WatchedFiles } from '../../watch/watchCommands';
import { WorkbenchRootState } from '../workbenchRoot';

// A workbench root whose rendered state is a plain object the test reads.
export function recordingRoot() {
  const ui = {
    status: '',
    error: null as OperationError | null,
    importPending: null as string | null,
    isLive: true,
    selectedRecord: undefined as DumpRecord | null | undefined,
    inspectorOpen: true,
    activeView: 'metrics' as ActiveView,
    watchedFiles: new Map() as WatchedFiles,
    transport: 'UART_SERIAL' as TransportKind,
    budgetOverrides: null as BudgetOverrideMap | null,
    // Every progress value shown, in order; null marks the end of a capture.
    progress: [] as (CaptureProgress | null)[],
    openTargetRequest: 0,
    staticAnalysis: undefined as StaticAnalysisImport | null | undefined,
  };
  const root = new WorkbenchRootState({
    setStatusMessage: (text) => (ui.status = text),
    setOperationError: (update) => (ui.error = update(ui.error)),
    setImportPending: (text) => (ui.importPending = text),
    setTargetPending: () => {},
    setIsTargetBusy: () => {},
    setSession: () => {},
    setIsLive: (on) => (ui.isLive = on),
    setSelectedRecord: (record) => (ui.selectedRecord = record),
    setInspectorOpen: (open) => (ui.inspectorOpen = open),
    setActiveView: (view) => (ui.activeView = view),
    setOpenDialog: () => {},
    setWatchedFiles: (update) => (ui.watchedFiles = update(ui.watchedFiles)),
    setSerialPorts: () => {},
    setSerialPortName: () => {},
    setTransport: (transport) => (ui.transport = transport),
    setBudgetOverrides: (overrides) => (ui.budgetOverrides = overrides),
    setDisplayUnit: () => {},
    setWarnPercent: () => {},
    setTcpEndpoint: () => {},
    setBaudRate: () => {},
    setIsSerialConnected: () => {},
    setCaptureProgress: (progress) => ui.progress.push(progress),
    setOpenTargetRequest: (update) => (ui.openTargetRequest = update(ui.openTargetRequest)),
    setLoadedSymbols: () => {},
    setStaticAnalysis: (analysis) => (ui.staticAnalysis = analysis),
    setAnalysisSidecar: () => {},
    setAnalysisClockText: () => {},
    setWcetAllowanceText: () => {},
  });
  return { root, ui };
}

// Lets every settled promise run its continuations.
export const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
