import { errorMessage } from '../platform';
import { isConnectionLostError } from './linkErrors';
import { describeTargetReply } from './targetReply';
import { clientFor, handleTargetDisconnect } from './targetLink';
import type { WorkbenchRoot } from '../workbench/rootTypes';

export type TargetCommand = 'prof-status' | 'prof-reset';

export const resetPrompt =
  'Reset hardware profiler counters? This discards accumulated target measurements. Saved captures and the current Korvane snapshot will not change.';

// Sends the status query or the counter reset; a reset runs only after the user confirms it.
export async function sendTargetCommand(
  root: WorkbenchRoot,
  command: TargetCommand,
  confirm: (question: string) => boolean,
): Promise<void> {
  if (root.link.isLive || root.guard.isBusy() || !root.link.isSerialConnected) {
    root.ui.setStatusMessage(
      'Stop capture and wait for target operations before sending a target command.',
    );
    return;
  }
  const reset = command === 'prof-reset';
  if (reset && !confirm(resetPrompt)) return;
  const pending = reset ? 'Resetting target counters.' : 'Querying target status.';
  if (!root.guard.beginTargetOperation(pending)) return;
  try {
    root.ui.setStatusMessage(`Sending ${command} to target...`);
    const reply = await clientFor(root.link.transport).executeCommand(command);
    root.ui.setStatusMessage(describeTargetReply(command, reply));
  } catch (failure) {
    if (isConnectionLostError(failure)) {
      await handleTargetDisconnect(root, failure);
    } else {
      root.guard.showOperationError(
        'Target command failed',
        errorMessage(failure),
        'Inspect the target before retrying. A failed reset is not automatically resent.',
      );
    }
  } finally {
    root.guard.endTargetOperation();
  }
}
