import {
  isHardwareTransport,
  isLiveCapableTransport,
  isTcpTransport,
  type TransportKind,
} from '../target/transportKind';

// What the toolbar and its Target menu decide their enabling from.
export interface ToolbarState {
  transport: TransportKind;
  isLive: boolean;
  isSerialConnected: boolean;
  // A target operation runs.
  isSerialBusy: boolean;
  // An import runs.
  isImportBusy: boolean;
  nativeEnvironment: boolean;
  serialPortName: string;
  tcpEndpoint: string;
}

export const isToolbarBusy = (state: ToolbarState) => state.isSerialBusy || state.isImportBusy;

export type ToolbarControl =
  | 'fileChoosers'
  | 'watchFile'
  | 'capture'
  | 'live'
  | 'demoToggle'
  | 'salvage'
  | 'transport'
  | 'baudRate'
  | 'serialPort'
  | 'refreshPorts'
  | 'endpoint'
  | 'connect'
  | 'queryStatus'
  | 'resetCounters';

// Which state-dependent controls may be used now. Whether a control is shown at all (Capture
// for hardware transports, the serial or TCP fields for their own transports) is the
// component's business; controls that are always usable are not listed.
export function toolbarEnabling(state: ToolbarState): Record<ToolbarControl, boolean> {
  const busy = isToolbarBusy(state);
  const { transport, isLive, nativeEnvironment: native } = state;
  const connected = state.isSerialConnected;
  const hardware = isHardwareTransport(transport);
  const linkSettable = !connected && !busy;
  const linkTarget = isTcpTransport(transport)
    ? state.tcpEndpoint.trim() !== ''
    : state.serialPortName !== '';
  return {
    fileChoosers: !busy,
    watchFile: !busy && !isLive,
    capture: native && connected && !isLive && !busy,
    // A running live loop can always be stopped.
    live:
      isLive ||
      (!busy && isLiveCapableTransport(transport) && (!hardware || (native && connected))),
    demoToggle: !busy,
    salvage: !busy,
    transport: linkSettable && !isLive,
    baudRate: linkSettable,
    serialPort: linkSettable,
    refreshPorts: native && linkSettable,
    endpoint: linkSettable,
    // Connected, the same button disconnects.
    connect: native && !busy && (connected || linkTarget),
    queryStatus: connected && !isLive && !busy,
    resetCounters: connected && !isLive && !busy,
  };
}
