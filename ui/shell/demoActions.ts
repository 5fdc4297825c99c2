import { newSession } from './session';
import { stopWatching } from './watchActions';
import type { WorkbenchRoot } from './workbenchRoot';

// Leaves the demo for an empty workspace; refused while an operation holds the guard.
export function clearDemo(root: WorkbenchRoot): void {
  if (root.guard.isBusy()) {
    root.guard.showOperationError(
      'Workspace not cleared',
      'Another operation is still in progress.',
      'Wait before clearing the demo.',
    );
    return;
  }
  stopWatching(root, 'snapshot');
  stopWatching(root, 'elf');
  root.symbolGeneration.advance();
  root.captureGeneration.advance();
  root.ui.setIsLive(false);
  root.ui.setTransport('UART_SERIAL');
  root.updateSession(newSession);
  root.ui.setSelectedRecord(null);
  root.ui.setInspectorOpen(false);
  root.ui.setStatusMessage('Returned to clean workspace');
}
