import { errorMessage, hasNativeHost } from '../platform';
import { defaultRttEndpoint, defaultTcpEndpoint } from './linkDefaults';
import { serialTarget } from './serialTargetClient';
import { tcpTarget } from './tcpTargetClient';
import { isTcpTransport, type TransportKind } from './transportKind';
import { loadDemo } from '../demo/demoActions';
import { clientFor } from './targetLink';
import type { WorkbenchRoot } from '../workbench/rootTypes';

export const desktopOnlyText =
  'Target connections require the desktop app. Open a capture or explore the demo here.';

// The endpoint text follows the transport only while it is blank or the other kind's default;
// an endpoint the user typed stays.
export function endpointForTransport(next: TransportKind, endpoint: string): string {
  const text = endpoint.trim();
  if (next === 'SEGGER_RTT' && (text === '' || text === defaultTcpEndpoint)) {
    return defaultRttEndpoint;
  }
  if (next === 'TCP_SOCKET' && (text === '' || text === defaultRttEndpoint)) {
    return defaultTcpEndpoint;
  }
  return endpoint;
}

export function changeTransport(root: WorkbenchRoot, next: TransportKind): void {
  root.ui.setTransport(next);
  if (next === 'DEMO_RTOS' && root.session.source !== 'DEMO') loadDemo(root);
  const endpoint = endpointForTransport(next, root.link.tcpEndpoint);
  if (endpoint !== root.link.tcpEndpoint) root.ui.setTcpEndpoint(endpoint);
}

export async function toggleConnection(root: WorkbenchRoot): Promise<void> {
  if (!hasNativeHost()) {
    root.ui.setStatusMessage(desktopOnlyText);
    return;
  }
  const { link } = root;
  const connected = link.isSerialConnected;
  if (
    !root.guard.beginTargetOperation(connected ? 'Disconnecting target.' : 'Connecting target.')
  ) {
    return;
  }
  try {
    if (connected) {
      root.captureGeneration.advance();
      root.ui.setIsLive(false);
      await clientFor(link.transport).close();
      root.ui.setIsSerialConnected(false);
      root.ui.setStatusMessage(
        isTcpTransport(link.transport)
          ? 'Target TCP/RTT connection closed.'
          : 'Target serial port disconnected.',
      );
    } else if (isTcpTransport(link.transport)) {
      const kind = link.transport === 'SEGGER_RTT' ? 'SEGGER RTT / OpenOCD' : 'TCP socket';
      await tcpTarget.requestAndOpen(link.tcpEndpoint);
      root.ui.setIsSerialConnected(true);
      const endpoint = tcpTarget.getEndpoint() || link.tcpEndpoint.trim();
      root.ui.setStatusMessage(`Connected to ${kind} target on ${endpoint}. Ready to capture.`);
    } else {
      const { baudRate, serialPortName } = link;
      await serialTarget.requestAndOpen(baudRate, serialPortName);
      root.ui.setIsSerialConnected(true);
      root.ui.setTransport('UART_SERIAL');
      root.ui.setStatusMessage(
        `Connected to target on ${serialPortName} (${baudRate} 8N1). Ready to capture.`,
      );
    }
  } catch (failure) {
    root.guard.showOperationError(
      'Target connection failed',
      errorMessage(failure),
      'Check the serial port or TCP endpoint and the device permissions, then select Connect again.',
    );
  } finally {
    root.guard.endTargetOperation();
  }
}
