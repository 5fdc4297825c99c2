import { defaultRttEndpoint, defaultTcpEndpoint } from '../target/linkDefaults';
import { detectProbeType, type ProbeType, type SerialPortEntry } from '../target/serialPorts';
import { isSerialTransport, isTcpTransport, type TransportKind } from '../target/transportKind';

// USB streaming is offered only as a disabled choice.
export type TransportChoice = TransportKind | 'USB_CDC';

export const transportChoices: readonly { value: TransportChoice; text: string }[] = [
  { value: 'DEMO_RTOS', text: 'Cortex-M4 RTOS Simulator' },
  { value: 'UART_SERIAL', text: 'UART / ST-Link VCP (Serial)' },
  { value: 'SEGGER_RTT', text: 'J-Link / OpenOCD RTT (TCP)' },
  { value: 'USB_CDC', text: 'USB streaming (not implemented)' },
  { value: 'TCP_SOCKET', text: 'TCP Socket Telemetry' },
];

// The trigger's "Target: " summary of the link.
export function targetSummary(props: {
  transport: TransportKind;
  isSerialConnected: boolean;
  serialPortName: string;
  tcpEndpoint: string;
}): string {
  const { transport } = props;
  if (props.isSerialConnected) {
    if (isSerialTransport(transport)) return props.serialPortName || 'Serial connected';
    const endpoint = props.tcpEndpoint.trim();
    if (endpoint) return endpoint;
    return transport === 'SEGGER_RTT' ? 'RTT connected' : 'TCP connected';
  }
  if (isSerialTransport(transport) || isTcpTransport(transport)) return 'Disconnected';
  return transport === 'DEMO_RTOS' ? 'Demo' : 'Unavailable';
}

export interface TcpTransportTexts {
  label: string;
  placeholder: string;
  hint: string;
  connect: string;
}

export function tcpTransportTexts(transport: 'SEGGER_RTT' | 'TCP_SOCKET'): TcpTransportTexts {
  return transport === 'SEGGER_RTT'
    ? {
        label: 'RTT TCP server (host:port)',
        placeholder: defaultRttEndpoint,
        hint: `Default ${defaultRttEndpoint} (JLinkGDBServer / JLinkRTTLogger / OpenOCD RTT server).`,
        connect: 'Connect RTT',
      }
    : {
        label: 'Target TCP endpoint (host:port)',
        placeholder: defaultTcpEndpoint,
        hint: `Default ${defaultTcpEndpoint} (dornhale / Renode / QEMU).`,
        connect: 'Connect TCP',
      };
}

export interface ProbeHint {
  probe: ProbeType;
  // " (0483:374B)" when the entry has both USB ids.
  ids: string;
  // " · SN 0671FF" when the entry has a serial number.
  serial: string;
}

const usbId = (id: number) => id.toString(16).toUpperCase().padStart(4, '0');

// What the menu says about the selected port's debug probe; null when none is recognised.
export function probeHint(
  ports: readonly SerialPortEntry[],
  selectedName: string,
): ProbeHint | null {
  const entry = ports.find((port) => port.name === selectedName);
  const probe = entry && detectProbeType(entry);
  if (!entry || !probe) return null;
  const hasIds = entry.vid !== undefined && entry.pid !== undefined;
  return {
    probe,
    ids: hasIds ? ` (${usbId(entry.vid ?? 0)}:${usbId(entry.pid ?? 0)})` : '',
    serial: entry.serialNumber ? ` · SN ${entry.serialNumber}` : '',
  };
}
