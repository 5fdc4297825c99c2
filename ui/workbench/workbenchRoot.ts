import { parseDump, type DumpParseResult } from '../model';
import { newSession, type SessionState } from '../model/session';
import { createOperationGuard, type OperationGuard } from '../kit/operationGuard';
import { symbolizeIngestedSnapshot } from '../symbols/ingestSymbols';
import type { LoadedElfInfo, SymbolMap } from '../symbols/types';
import { defaultBaudRate, defaultTcpEndpoint } from '../target/linkDefaults';
import { defaultAtRiskPercent } from '../views/budgets/budgets';
import { FileWatchPoller } from '../watch/fileWatchPoller';
import { reloadWatchedFile, stopWatching } from '../watch/watchActions';
import { readWatchFile, type WatchKind } from '../watch/watchCommands';
import { Generation } from './generation';
import { ingestDumpBytes } from './ingest';
import type { AnalysisSettings, LinkSettings, WorkbenchRoot, WorkbenchSetters } from './rootTypes';
import { SnapshotBookkeeping } from './snapshotBookkeeping';

// What the root component keeps outside its rendered state: values the flows read and write
// synchronously between waits (the guard flags, the generation counters, the session, link and
// analysis settings as last set), the identity-keyed bookkeeping and the file-watch poller. One
// per mounted root.
export class WorkbenchRootState implements WorkbenchRoot {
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
  demoTick = 0;
  readonly link: LinkSettings = {
    transport: 'UART_SERIAL',
    tcpEndpoint: defaultTcpEndpoint,
    serialPortName: '',
    baudRate: defaultBaudRate,
    isSerialConnected: false,
    isLive: false,
    serialPorts: [],
  };
  readonly analysis: AnalysisSettings = {
    displayUnit: 'cycles',
    warnPercent: defaultAtRiskPercent,
    budgetOverrides: new Map(),
  };
  readonly ui: WorkbenchSetters;
  private currentSession = newSession();
  private symbols: SymbolMap | null = null;
  private elf: LoadedElfInfo | null = null;

  constructor(setters: WorkbenchSetters) {
    // Every flow changes these settings through the setters, so `link` and `analysis` stay in
    // step with the rendered state without waiting for a redraw.
    const mirror =
      <T, K extends keyof T>(settings: T, key: K, set: (value: T[K]) => void) =>
      (value: T[K]) => {
        settings[key] = value;
        set(value);
      };
    const link = this.link;
    const analysis = this.analysis;
    this.ui = {
      ...setters,
      setTransport: mirror(link, 'transport', setters.setTransport),
      setTcpEndpoint: mirror(link, 'tcpEndpoint', setters.setTcpEndpoint),
      setSerialPortName: mirror(link, 'serialPortName', setters.setSerialPortName),
      setBaudRate: mirror(link, 'baudRate', setters.setBaudRate),
      setIsSerialConnected: mirror(link, 'isSerialConnected', setters.setIsSerialConnected),
      setIsLive: mirror(link, 'isLive', setters.setIsLive),
      setSerialPorts: mirror(link, 'serialPorts', setters.setSerialPorts),
      setDisplayUnit: mirror(analysis, 'displayUnit', setters.setDisplayUnit),
      setWarnPercent: mirror(analysis, 'warnPercent', setters.setWarnPercent),
      setBudgetOverrides: mirror(analysis, 'budgetOverrides', setters.setBudgetOverrides),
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

  updateSession(change: (session: SessionState) => SessionState): void {
    const next = change(this.currentSession);
    this.currentSession = next;
    this.ui.setSession(next);
  }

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

  stopWatching(kind: WatchKind): void {
    stopWatching(this, kind);
  }

  ingestDumpBytes(bytes: Uint8Array, salvage = this.salvageMode): Promise<DumpParseResult> {
    return ingestDumpBytes(bytes, {
      salvage,
      bookkeeping: this.bookkeeping,
      decode: parseDump,
      nameSnapshot: (dump) => symbolizeIngestedSnapshot(this, dump),
    });
  }
}
