import type { TransportKind } from './transportKind';
import { refreshSerialPorts } from './serialPortRefresh';
import { captureSnapshot } from './targetCapture';
import { sendTargetCommand } from './targetCommand';
import { changeTransport, toggleConnection } from './targetConnection';
import { toggleLiveCapture } from './liveCapture';
import type { WorkbenchRoot } from '../workbench/rootTypes';

// The root's handlers behind the toolbar's target controls; `confirm` asks before a reset.
export function targetHandlers(root: WorkbenchRoot, confirm: (question: string) => boolean) {
  return {
    onTransportChange: (next: TransportKind) => changeTransport(root, next),
    onTcpEndpointChange: (text: string) => root.ui.setTcpEndpoint(text),
    onBaudRateChange: (rate: number) => root.ui.setBaudRate(rate),
    onSerialPortChange: (name: string) => root.ui.setSerialPortName(name),
    onRefreshSerialPorts: () => void refreshSerialPorts(root, true),
    onConnectSerial: () => void toggleConnection(root),
    onCaptureSerial: () => void captureSnapshot(root),
    onQueryTargetStatus: () => void sendTargetCommand(root, 'prof-status', confirm),
    onResetTargetCounters: () => void sendTargetCommand(root, 'prof-reset', confirm),
    onToggleLive: () => toggleLiveCapture(root),
  };
}
