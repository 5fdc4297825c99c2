import type { WorkbenchRoot } from './workbenchRoot';

// Flips the salvage setting that decoding reads; returns the new setting for the screen.
export function toggleSalvage(root: WorkbenchRoot): boolean {
  root.salvageMode = !root.salvageMode;
  return root.salvageMode;
}

// The port list refresh keeps the user's choice when it is still listed.
export function selectSerialPort(root: WorkbenchRoot, name: string): void {
  root.serialPortName = name;
  root.ui.setSerialPortName(name);
}
