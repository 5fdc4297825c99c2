import type { WorkbenchRoot } from '../workbench/rootTypes';

// Flips the salvage setting that decoding reads; returns the new setting for the screen.
export function toggleSalvage(root: WorkbenchRoot): boolean {
  root.salvageMode = !root.salvageMode;
  return root.salvageMode;
}
