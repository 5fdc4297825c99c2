import { errorMessage } from '../platform';
import { isConnectionLostError } from './linkErrors';
import { setCurrentSnapshot } from '../model/session';
import { clientFor, handleTargetDisconnect } from './targetLink';
import type { WorkbenchRoot } from '../workbench/rootTypes';

export const captureTimeoutMs = 2000;

// One hardware snapshot with progress. Its progress and result count only while no newer
// snapshot-changing operation started; a lost link is handled in any case, since it says
// something about the link rather than about the data shown.
export async function captureSnapshot(root: WorkbenchRoot): Promise<void> {
  if (!root.link.isSerialConnected || root.link.isLive) {
    root.guard.showOperationError(
      'Capture not started',
      'Connect a target and stop live capture first.',
      'Use Target to connect, or stop the current live capture before taking a snapshot.',
    );
    return;
  }
  if (!root.guard.beginTargetOperation('Capturing target snapshot.')) return;
  root.stopWatching('snapshot');
  const ticket = root.captureGeneration.advance();
  const current = () => root.captureGeneration.isCurrent(ticket);
  try {
    root.ui.setStatusMessage('Sending prof-dump to target and streaming binary telemetry...');
    root.ui.setCaptureProgress({ received: 0, expected: null });
    const block = await clientFor(root.link.transport).captureBinaryDump(
      captureTimeoutMs,
      (progress) => {
        if (current()) root.ui.setCaptureProgress(progress);
      },
    );
    if (!current()) return;
    const dump = await root.ingestDumpBytes(block);
    if (!current()) return;
    root.updateSession((session) => setCurrentSnapshot(session, dump, 'HARDWARE'));
    root.ui.setSelectedRecord(dump.records[0] ?? null);
    root.ui.setInspectorOpen(false);
    // The length is the cut-out block's, not that of the bytes received around it.
    root.ui.setStatusMessage(
      `Captured ${block.length} bytes from hardware: PROF-BIN v${dump.header.version}, ${dump.records.length} records. CRC-32 ${dump.crcValid ? 'VALID' : 'FAILED'}.`,
    );
  } catch (failure) {
    if (isConnectionLostError(failure)) {
      await handleTargetDisconnect(root, failure);
    } else if (current()) {
      root.guard.showOperationError(
        'Hardware capture failed',
        errorMessage(failure),
        'The last successful capture is retained. Inspect the target and request a new snapshot explicitly.',
      );
    }
  } finally {
    root.ui.setCaptureProgress(null);
    root.guard.endTargetOperation();
  }
}

// The welcome card's target action: capture when connected (unless something already uses the
// link or the guard), else open the Target menu.
export function connectOrCapture(root: WorkbenchRoot): void {
  if (!root.link.isSerialConnected) {
    root.ui.setOpenTargetRequest((request) => request + 1);
  } else if (!root.link.isLive && !root.guard.isBusy()) {
    void captureSnapshot(root);
  }
}
