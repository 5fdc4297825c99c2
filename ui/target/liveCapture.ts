import { errorMessage } from '../platform';
import { isConnectionLostError } from './linkErrors';
import { isHardwareTransport, type TransportKind } from './transportKind';
import { loadDemo, tickDemo } from '../demo/demoActions';
import { operationInProgressText } from '../kit/operationGuard';
import { setCurrentSnapshot } from '../model/session';
import { clientFor, handleTargetDisconnect } from './targetLink';
import type { WorkbenchRoot } from '../workbench/rootTypes';

export const livePollTimeoutMs = 1200;
export const livePauseMs = 800;
export const demoTickMs = 650;

export function toggleLiveCapture(root: WorkbenchRoot): void {
  const { link, guard } = root;
  if (link.isLive) {
    root.ui.setIsLive(false);
    return;
  }
  if (guard.isBusy()) {
    guard.showOperationError(
      'Live capture not started',
      operationInProgressText,
      'Wait before starting live capture.',
    );
    return;
  }
  if (isHardwareTransport(link.transport)) {
    if (!link.isSerialConnected) {
      guard.showOperationError(
        'Live capture unavailable',
        'Connect a target before starting live capture.',
        'Use the Target menu to connect a serial, RTT or TCP target, or load the demo.',
      );
      return;
    }
  } else if (link.transport === 'DEMO_RTOS') {
    if (root.session.source !== 'DEMO') loadDemo(root);
  } else {
    guard.showOperationError(
      'Live capture unavailable',
      'No supported live source is selected.',
      'Load the demo or connect a supported target.',
    );
    return;
  }
  root.stopWatching('snapshot');
  root.ui.setOperationError(() => null);
  root.ui.setIsLive(true);
}

// The values whose change restarts the loop and that decide what it does.
export interface LiveLoopInputs {
  readonly isLive: boolean;
  readonly transport: TransportKind;
  readonly isSerialConnected: boolean;
}

// One run of the loop: cancelling it lets the running step finish, drops its result and ends
// any pause at once.
class LoopRun {
  cancelled = false;
  private wake: (() => void) | null = null;
  private timer: ReturnType<typeof setTimeout> | undefined;

  pause(ms: number): Promise<void> {
    return new Promise((resolve) => {
      if (this.cancelled) return resolve();
      this.wake = resolve;
      this.timer = setTimeout(resolve, ms);
    });
  }

  cancel(): void {
    this.cancelled = true;
    clearTimeout(this.timer);
    this.wake?.();
  }
}

// Starts the loop for the given inputs and returns what cancels it. The root component calls it
// again whenever one of its inputs (or the salvage setting, the loaded symbols or the session's
// source) changes, cancelling the previous run first; a new run polls at once.
export function startLiveLoop(root: WorkbenchRoot, inputs: LiveLoopInputs): () => void {
  if (!inputs.isLive) return () => {};
  if (inputs.transport === 'DEMO_RTOS') {
    if (root.session.source !== 'DEMO') {
      root.ui.setStatusMessage(
        'Currently viewing imported/hardware data. Click "Reset" to return to simulator demo.',
      );
      root.ui.setIsLive(false);
      return () => {};
    }
    const timer = setInterval(() => tickDemo(root), demoTickMs);
    return () => clearInterval(timer);
  }
  if (!isHardwareTransport(inputs.transport)) return () => {};
  if (!inputs.isSerialConnected) {
    root.ui.setStatusMessage(notConnectedText(inputs.transport));
    root.ui.setIsLive(false);
    return () => {};
  }
  const run = new LoopRun();
  void pollHardware(root, inputs.transport, run);
  return () => run.cancel();
}

function notConnectedText(transport: TransportKind): string {
  if (transport === 'UART_SERIAL') {
    return 'Cannot start live capture: Serial port is not connected. Click "Connect COM" first.';
  }
  const kind = transport === 'SEGGER_RTT' ? 'RTT' : 'TCP';
  return `Cannot start live capture: ${kind} target is not connected.`;
}

async function pollHardware(
  root: WorkbenchRoot,
  transport: TransportKind,
  run: LoopRun,
): Promise<void> {
  const client = clientFor(transport);
  while (!run.cancelled) {
    // A poll does not advance the generation; it only yields to operations that did.
    const ticket = root.captureGeneration.current();
    const counts = () => !run.cancelled && root.captureGeneration.isCurrent(ticket);
    try {
      const block = await client.captureBinaryDump(livePollTimeoutMs);
      if (counts()) {
        const dump = await root.ingestDumpBytes(block);
        if (run.cancelled) return;
        if (counts()) {
          root.updateSession((session) => setCurrentSnapshot(session, dump, 'HARDWARE'));
          root.ui.setStatusMessage(
            `Live hardware poll: ${block.length} bytes, ${dump.records.length} records. CRC-32 ${dump.crcValid ? 'VALID' : 'FAILED'} at ${new Date().toLocaleTimeString()}`,
          );
        }
      }
    } catch (failure) {
      if (counts()) {
        if (isConnectionLostError(failure)) {
          await handleTargetDisconnect(root, failure);
          return;
        }
        root.guard.showOperationError(
          'Live capture failed',
          errorMessage(failure),
          'The last successful capture is retained. Stop live capture and inspect the target before starting again.',
        );
      }
    }
    await run.pause(livePauseMs);
  }
}
