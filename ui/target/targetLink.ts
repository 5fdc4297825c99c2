import { errorMessage } from '../platform';
import { serialTarget, type SerialTargetClient } from './serialTargetClient';
import { tcpTarget, type TcpTargetClient } from './tcpTargetClient';
import { isTcpTransport, type TransportKind } from './transportKind';
import type { WorkbenchRoot } from '../workbench/rootTypes';

// The client that serves a transport; every transport but the TCP ones uses the serial link.
export function clientFor(transport: TransportKind): TcpTargetClient | SerialTargetClient {
  return isTcpTransport(transport) ? tcpTarget : serialTarget;
}

// A failure that reads as a lost link: stop everything that uses the link, close it natively
// (the serial side keeps its port open after a failed exchange) and say so. The data shown
// stays as it was.
export async function handleTargetDisconnect(root: WorkbenchRoot, failure: unknown): Promise<void> {
  root.captureGeneration.advance();
  root.ui.setIsLive(false);
  root.ui.setIsSerialConnected(false);
  root.ui.setCaptureProgress(null);
  let text = `Target disconnected: ${errorMessage(failure)}. Reconnect the device and select Connect. Last capture preserved.`;
  try {
    await clientFor(root.link.transport).close();
  } catch (cleanup) {
    text += ` Connection cleanup failed: ${errorMessage(cleanup)}`;
  }
  root.guard.showOperationError(
    'Target disconnected',
    text,
    'The last successful capture is retained. Use Target to reconnect explicitly.',
  );
}
