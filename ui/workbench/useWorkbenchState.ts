import { useState } from 'react';

import type { DisplayUnit, DumpRecord } from '../model';
import { newSession, type SessionState } from '../model/session';
import type { OperationError } from '../kit/operationGuard';
import { readStoredTheme, type Theme } from '../kit/theme';
import type { SidecarImport, StaticAnalysisImport } from '../imports/staticTiming/types';
import type { LoadedElfInfo, SymbolMap } from '../symbols/types';
import type { CaptureProgress } from '../target/captureProgress';
import { defaultBaudRate, defaultTcpEndpoint } from '../target/linkDefaults';
import type { SerialPortEntry } from '../target/serialPortEntry';
import type { TransportKind } from '../target/transportKind';
import { defaultAtRiskPercent, type BudgetOverrideMap } from '../views/budgets/budgets';
import type { WatchedFiles } from '../watch/watchCommands';
import type { ActiveView } from './AnalysisTabs';
import type { DialogId } from './rootTypes';
import { WorkbenchRootState } from './workbenchRoot';

export const readyStatus = 'Ready · Connect target or load capture to begin';

// Every piece of the workbench's rendered state, and the root whose setters the flows change it
// through. Mirrored settings (link, display unit, budgets) must be set through `root.ui` so the
// root's copies stay in step.
export function useWorkbenchState() {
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
  const [inspectorOpen, setInspectorOpen] = useState(false);
  const [openDialog, setOpenDialog] = useState<DialogId | null>(null);
  const [selectedRecord, setSelectedRecord] = useState<DumpRecord | null>(null);
  const [budgetOverrides, setBudgetOverrides] = useState<BudgetOverrideMap>(() => new Map());
  const [warnPercent, setWarnPercent] = useState(defaultAtRiskPercent);
  const [statusMessage, setStatusMessage] = useState(readyStatus);
  const [openTargetRequest, setOpenTargetRequest] = useState(0);
  const [isDraggingFiles, setIsDraggingFiles] = useState(false);
  const [loadedSymbols, setLoadedSymbols] = useState<SymbolMap | null>(null);
  const [loadedElf, setLoadedElf] = useState<LoadedElfInfo | null>(null);
  const [staticAnalysis, setStaticAnalysis] = useState<StaticAnalysisImport | null>(null);
  const [analysisSidecar, setAnalysisSidecar] = useState<SidecarImport | null>(null);
  const [analysisClockText, setAnalysisClockText] = useState('');
  const [wcetAllowanceText, setWcetAllowanceText] = useState('0');
  // The shortcut opens or closes the palette without reading the rendered state.
  const [togglePalette] = useState(
    () => () => setOpenDialog((open) => (open === 'palette' ? null : 'palette')),
  );

  const [root] = useState(
    () =>
      new WorkbenchRootState({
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
        setOpenDialog,
        setWatchedFiles,
        setSerialPorts,
        setSerialPortName,
        setTransport,
        setBudgetOverrides,
        setDisplayUnit,
        setWarnPercent,
        setTcpEndpoint,
        setBaudRate,
        setIsSerialConnected,
        setCaptureProgress,
        setOpenTargetRequest,
        setLoadedSymbols: (symbols, elf) => {
          setLoadedSymbols(symbols);
          setLoadedElf(elf);
        },
        setStaticAnalysis,
        setAnalysisSidecar,
        setAnalysisClockText,
        setWcetAllowanceText,
      }),
  );

  return {
    root,
    state: {
      activeView,
      transport,
      tcpEndpoint,
      isLive,
      salvageMode,
      displayUnit,
      theme,
      session,
      watchedFiles,
      isSerialConnected,
      serialPorts,
      serialPortName,
      baudRate,
      captureProgress,
      isTargetBusy,
      importPending,
      targetPending,
      operationError,
      inspectorOpen,
      openDialog,
      selectedRecord,
      budgetOverrides,
      warnPercent,
      statusMessage,
      openTargetRequest,
      isDraggingFiles,
      loadedSymbols,
      loadedElf,
      staticAnalysis,
      analysisSidecar,
      analysisClockText,
      wcetAllowanceText,
    },
    // Rendered state no flow changes.
    local: { setSalvageMode, setTheme, setIsDraggingFiles, togglePalette },
  };
}

export type WorkbenchRenderState = ReturnType<typeof useWorkbenchState>['state'];
export type WorkbenchLocalSetters = ReturnType<typeof useWorkbenchState>['local'];
