// The root's contract: what the flows of every feature read and call. Features below the
// workbench import this file only, and only its types, so none of them runs workbench code and
// no import circle goes through the root. `WorkbenchRootState` implements it.
import type { DisplayUnit, DumpParseResult, DumpRecord } from '../model';
import type { SessionState } from '../model/session';
import type { OperationGuard, OperationSink } from '../kit/operationGuard';
import type { SidecarImport, StaticAnalysisImport } from '../imports/staticTiming/types';
import type { LoadedElfInfo, SymbolMap } from '../symbols/types';
import type { CaptureProgress } from '../target/captureProgress';
import type { SerialPortEntry } from '../target/serialPortEntry';
import type { TransportKind } from '../target/transportKind';
import type { BudgetOverrideMap } from '../views/budgets/budgets';
import type { FileWatchPoller } from '../watch/fileWatchPoller';
import type { WatchedFiles, WatchKind } from '../watch/watchCommands';
import type { ActiveView } from './AnalysisTabs';
import type { Generation } from './generation';
import type { SnapshotBookkeeping } from './snapshotBookkeeping';

// The modal dialogs; at most one is open.
export type DialogId = 'export' | 'updates' | 'palette';

// The rendered state the flows change: the root component's state setters.
export interface WorkbenchSetters extends OperationSink {
  setSession(session: SessionState): void;
  setIsLive(on: boolean): void;
  setSelectedRecord(record: DumpRecord | null): void;
  setInspectorOpen(open: boolean): void;
  setActiveView(view: ActiveView): void;
  setOpenDialog(dialog: DialogId | null): void;
  setWatchedFiles(update: (files: WatchedFiles) => WatchedFiles): void;
  setSerialPorts(ports: SerialPortEntry[]): void;
  setSerialPortName(name: string): void;
  setTransport(transport: TransportKind): void;
  setBudgetOverrides(overrides: BudgetOverrideMap): void;
  setDisplayUnit(unit: DisplayUnit): void;
  setWarnPercent(percent: number): void;
  setTcpEndpoint(text: string): void;
  setBaudRate(rate: number): void;
  setIsSerialConnected(connected: boolean): void;
  setCaptureProgress(progress: CaptureProgress | null): void;
  setOpenTargetRequest(update: (request: number) => number): void;
  setLoadedSymbols(symbols: SymbolMap | null, elf: LoadedElfInfo | null): void;
  // Static timing data and the two texts the user types beside it.
  setStaticAnalysis(analysis: StaticAnalysisImport | null): void;
  setAnalysisSidecar(sidecar: SidecarImport | null): void;
  setAnalysisClockText(text: string): void;
  setWcetAllowanceText(text: string): void;
}

// The link settings as last set, for flows that read them between waits.
export interface LinkSettings {
  transport: TransportKind;
  tcpEndpoint: string;
  serialPortName: string;
  baudRate: number;
  isSerialConnected: boolean;
  isLive: boolean;
  // The last serial-port listing.
  serialPorts: SerialPortEntry[];
}

// How the analysis is shown, as last set, for flows that read it between waits.
export interface AnalysisSettings {
  displayUnit: DisplayUnit;
  // A function at or above this share of its budget counts as at risk.
  warnPercent: number;
  budgetOverrides: BudgetOverrideMap;
}

export interface WorkbenchRoot {
  readonly guard: OperationGuard;
  readonly captureGeneration: Generation;
  readonly symbolGeneration: Generation;
  readonly bookkeeping: SnapshotBookkeeping;
  readonly poller: FileWatchPoller;
  salvageMode: boolean;
  // Demo live ticks since the demo was last loaded or cleared.
  demoTick: number;
  readonly link: Readonly<LinkSettings>;
  readonly analysis: Readonly<AnalysisSettings>;
  // The setters keep `link` and `analysis` in step with the rendered state.
  readonly ui: WorkbenchSetters;
  readonly session: SessionState;
  // Session functions may refuse by throwing; the session then stays as it was.
  updateSession(change: (session: SessionState) => SessionState): void;
  // The symbols in use and the firmware image they came from (null for text symbols).
  readonly loadedSymbols: SymbolMap | null;
  readonly loadedElf: LoadedElfInfo | null;
  setLoadedSymbols(symbols: SymbolMap | null, elf: LoadedElfInfo | null): void;
  watchCounter(kind: WatchKind): Generation;
  // Ends the watch of `kind`, if any: a user's own import or capture replaces the watched file.
  stopWatching(kind: WatchKind): void;
  // Decodes snapshot bytes (with salvage as set unless told) and names them from the loaded or
  // cached symbols.
  ingestDumpBytes(bytes: Uint8Array, salvage?: boolean): Promise<DumpParseResult>;
}
