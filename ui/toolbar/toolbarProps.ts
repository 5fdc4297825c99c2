import type { RefObject } from 'react';

import type { DisplayUnit } from '../model';
import type { ElfVerification } from '../symbols/types';
import type { CaptureProgress } from '../target/captureProgress';
import type { SerialPortEntry } from '../target/serialPorts';
import type { TransportKind } from '../target/transportKind';
import type { WatchedFiles, WatchKind } from '../watch/watchCommands';
import type { Theme } from '../kit/theme';

// Everything the bar shows comes from the workbench; every action goes back through a
// callback. An optional callback that is absent leaves its control disabled.
export interface ToolbarProps {
  transport: TransportKind;
  onTransportChange?: (transport: TransportKind) => void;
  tcpEndpoint: string;
  onTcpEndpointChange: (endpoint: string) => void;
  isLive: boolean;
  onToggleLive?: () => void;
  // The session is the demo: the More menu offers "Clear Demo" instead of "Load Demo".
  isDemo: boolean;
  onResetDemo?: () => void;
  salvageMode: boolean;
  onToggleSalvage: () => void;
  onImportDumpFile: (file: File) => void;
  onImportStreamFile?: (file: File) => void;
  onImportSymbolsFile?: (file: File) => void;
  onImportWcetFile?: (file: File) => void;
  onImportWorkspaceFile?: (file: File) => void;
  onSaveWorkspace?: () => void;
  symbolCount: number;
  elfVerification?: ElfVerification | null;
  onOpenExportModal?: () => void;
  statusMessage: string;
  isSerialConnected: boolean;
  onConnectSerial?: () => void;
  onCaptureSerial?: () => void;
  onQueryTargetStatus?: () => void;
  onResetTargetCounters?: () => void;
  serialPorts: readonly SerialPortEntry[];
  serialPortName: string;
  onSerialPortChange: (name: string) => void;
  onRefreshSerialPorts: () => void;
  isSerialBusy: boolean;
  isImportBusy: boolean;
  displayUnit: DisplayUnit;
  onDisplayUnitChange: (unit: DisplayUnit) => void;
  captureProgress: CaptureProgress | null;
  baudRate: number;
  onBaudRateChange: (baudRate: number) => void;
  onOpenPalette?: () => void;
  // Given only in the desktop host.
  onWatchFile?: (kind: WatchKind) => void;
  watchedFiles: WatchedFiles;
  onStopFileWatch: (kind: WatchKind) => void;
  theme: Theme;
  onToggleTheme: () => void;
  openTargetRequest: number;
  nativeEnvironment: boolean;
  onOpenUpdatesModal?: () => void;
  // Receives the Open menu's button, where focus goes when an error is dismissed.
  openButtonRef?: RefObject<HTMLButtonElement | null>;
}
