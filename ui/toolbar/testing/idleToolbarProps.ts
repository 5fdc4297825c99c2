import type { ToolbarProps } from '../toolbarProps';

// A toolbar in the desktop host with nothing connected, running or loaded, and only the
// required callbacks, which do nothing.
export const idleToolbarProps: ToolbarProps = {
  transport: 'UART_SERIAL',
  tcpEndpoint: '127.0.0.1:4567',
  onTcpEndpointChange: () => {},
  isLive: false,
  isDemo: false,
  salvageMode: false,
  onToggleSalvage: () => {},
  onImportDumpFile: () => {},
  symbolCount: 0,
  statusMessage: 'Ready',
  isSerialConnected: false,
  serialPorts: [],
  serialPortName: '',
  onSerialPortChange: () => {},
  onRefreshSerialPorts: () => {},
  isSerialBusy: false,
  isImportBusy: false,
  displayUnit: 'cycles',
  onDisplayUnitChange: () => {},
  captureProgress: null,
  baudRate: 115200,
  onBaudRateChange: () => {},
  watchedFiles: new Map(),
  onStopFileWatch: () => {},
  theme: 'dark',
  onToggleTheme: () => {},
  openTargetRequest: 0,
  nativeEnvironment: true,
};
