import type { WorkbenchRoot } from '../workbench/rootTypes';

// Makes the stored current snapshot (without the workbench's budgets) the baseline as well.
// Touches no link and takes no guard.
export function pinBaseline(root: WorkbenchRoot): void {
  const dump = root.session.currentDump;
  if (!dump) {
    root.ui.setStatusMessage('Load or capture a snapshot before pinning a baseline.');
    return;
  }
  root.updateSession((session) => ({ ...session, baselineDump: session.currentDump }));
  root.ui.setStatusMessage(
    `Pinned current snapshot (session 0x${dump.header.sessionId.toString(16).toUpperCase()}) as differential baseline.`,
  );
}
