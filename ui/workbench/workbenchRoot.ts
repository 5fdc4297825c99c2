import { parseDump, type DumpParseResult, type DumpRecord } from '../model';
import type { CaptureProgress } from '../target/captureProgress';
import { defaultBaudRate, defaultTcpEndpoint } from '../target/linkDefaults';
import { symbolizeIngestedSnapshot } from '../symbols/ingestSymbols';
import type { LoadedElfInfo, SymbolMap } from '../symbols/types';
import type { SerialPortEntry } from '../target/serialPorts';
import type { TransportKind } from '../target/transportKind';
import { FileWatchPoller } from '../watch/fileWatchPoller';
import { readWatchFile, type WatchedFile, type WatchKind } from '../watch/watchCommands';
import type { BudgetOverrideMap } from '../views/budgets/budgets';
import type { ActiveView } from './AnalysisTabs';
import { Generation } from './generation';
import { ingestDumpBytes } from './ingest';
import { createOperationGuard, type OperationError, type OperationGuard } from '../kit/operationGuard';
import { newSession, type SessionState } from '../model/session';
import { SnapshotBookkeeping } from './snapshotBookkeeping';
import { reloadWatchedFile } from '../watch/watchActions';

export type WatchedFiles = ReadonlyMap<WatchKind, WatchedFile>;

// The rendered state the flows change: the root component's state setters.
export interface WorkbenchSetters {
  setStatusMessage(text: string): void;
  setOperationError(update: (shown: OperationError | null) => OperationError | null): void;
  setImportPending(text: string | null): void;
  setTargetPending(text: string | null): void;
  setIsTargetBusy(busy: boolean): void;
  setSession(session: SessionState): void;
  setIsLive(on: boolean): void;
  setSelectedRecord(record: DumpRecord | null): void;
  setInspectorOpen(open: boolean): void;
  setActiveView(view: ActiveView): void;
  setWatchedFiles(update: (files: WatchedFiles) => WatchedFiles): void;
  setSerialPorts(ports: SerialPortEntry[]): void;
  setSerialPortName(name: string): void;
  setTransport(transport: TransportKind): void;
  setBudgetOverrides(overrides: BudgetOverrideMap): void;
  setTcpEndpoint(text: string): void;
  setBaudRate(rate: number): void;
  setIsSerialConnected(connected: boolean): void;
  setCaptureProgress(progress: CaptureProgress | null): void;
  setOpenTargetRequest(update: (request: number) => number): void;
  setLoadedSymbols(symbols: SymbolMap | null, elf: LoadedElfInfo | null): void;
}

// The link settings as last set, for flows that read them between waits.
export interface LinkSettings {
  transport: TransportKind;
  tcpEndpoint: string;
  serialPortName: string;
  baudRate: number;
  isSerialConnected: boolean;
  isLive: boolean;
}

// What the root component keeps outside its rendered state: values the flows read and write
// synchronously between waits (the guard flags, the generation counters, the session as last
// set), the identity-keyed bookkeeping and the file-watch poller. One per mounted root.
export class WorkbenchRoot {
  readonly guard: OperationGuard;
  readonly captureGeneration = new Generation();
  readonly symbolGeneration = new Generation();
  readonly watchGeneration = new Map<WatchKind, Generation>([
    ['snapshot', new Generation()],
    ['elf', new Generation()],
  ]);
  readonly bookkeeping = new SnapshotBookkeeping();
  readonly poller: FileWatchPoller;
  salvageMode = false;
  // Demo live ticks since the demo was last loaded or cleared.
  demoTick = 0;
  readonly link: LinkSettings = {
    transport: 'UART_SERIAL',
    tcpEndpoint: defaultTcpEndpoint,
    serialPortName: '',
    baudRate: defaultBaudRate,
    isSerialConnected: false,
    isLive: false,
  };
  readonly ui: WorkbenchSetters;
  private currentSession = newSession();
  private symbols: SymbolMap | null = null;
  private elf: LoadedElfInfo | null = null;

  constructor(setters: WorkbenchSetters) {
    // Every flow changes the link settings through these setters, so `link` stays in step with
    // the rendered state without waiting for a redraw.
    const mirror =
      <K extends keyof LinkSettings>(key: K, set: (value: LinkSettings[K]) => void) =>
      (value: LinkSettings[K]) => {
        this.link[key] = value;
        set(value);
      };
    this.ui = {
      ...setters,
      setTransport: mirror('transport', setters.setTransport),
      setTcpEndpoint: mirror('tcpEndpoint', setters.setTcpEndpoint),
      setSerialPortName: mirror('serialPortName', setters.setSerialPortName),
      setBaudRate: mirror('baudRate', setters.setBaudRate),
      setIsSerialConnected: mirror('isSerialConnected', setters.setIsSerialConnected),
      setIsLive: mirror('isLive', setters.setIsLive),
    };
    const ui = this.ui;
    this.guard = createOperationGuard(ui);
    this.poller = new FileWatchPoller(
      readWatchFile,
      (kind, file, bytes, isCurrent) => reloadWatchedFile(this, kind, file, bytes, isCurrent),
      (text) => ui.setStatusMessage(text),
    );
  }

  get session(): SessionState {
    return this.currentSession;
  }

  // Session functions may refuse by throwing; the session then stays as it was.
  updateSession(change: (session: SessionState) => SessionState): void {
    const next = change(this.currentSession);
    this.currentSession = next;
    this.ui.setSession(next);
  }

  // The symbols in use and the firmware image they came from (null for text symbols).
  get loadedSymbols(): SymbolMap | null {
    return this.symbols;
  }

  get loadedElf(): LoadedElfInfo | null {
    return this.elf;
  }

  setLoadedSymbols(symbols: SymbolMap | null, elf: LoadedElfInfo | null): void {
    this.symbols = symbols;
    this.elf = elf;
    this.ui.setLoadedSymbols(symbols, elf);
  }

  watchCounter(kind: WatchKind): Generation {
    const counter = this.watchGeneration.get(kind);
    if (!counter) throw new Error(`Unknown watch kind ${kind}`);
    return counter;
  }

  ingestDumpBytes(bytes: Uint8Array): Promise<DumpParseResult> {
    return ingestDumpBytes(bytes, {
      salvage: this.salvageMode,
      bookkeeping: this.bookkeeping,
      decode: parseDump,
      nameSnapshot: (dump) => symbolizeIngestedSnapshot(this, dump),
    });
  }
}
