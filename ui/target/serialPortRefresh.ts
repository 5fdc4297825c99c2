import { choosePreferredPort, listSerialPorts } from './serialPorts';
import { errorMessage } from '../platform';
import type { WorkbenchRoot } from '../workbench/rootTypes';

// Lists the serial ports; a silent refresh (at start-up and on choosing the serial transport)
// neither reports a refusal nor an empty list, but a failure is always shown.
export async function refreshSerialPorts(root: WorkbenchRoot, report = true): Promise<void> {
  if (!root.guard.beginTargetOperation('Refreshing serial ports.', report)) return;
  try {
    const ports = await listSerialPorts();
    const name = choosePreferredPort(ports, root.link.serialPortName);
    root.ui.setSerialPorts(ports);
    root.ui.setSerialPortName(name);
    if (report && ports.length === 0) {
      root.ui.setStatusMessage('No serial ports found. Connect a target and refresh.');
    }
  } catch (failure) {
    root.guard.showOperationError(
      'Serial port enumeration failed',
      errorMessage(failure),
      'Check the device and its driver, then use Refresh serial ports. Opening a capture does not require hardware.',
    );
  } finally {
    root.guard.endTargetOperation();
  }
}
