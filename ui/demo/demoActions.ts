import { makeDemoData, makeDemoSnapshot } from './demoData';
import { operationInProgressText } from '../kit/operationGuard';
import { newDemoSession, newSession, withDemoSnapshot, type SessionState } from '../model/session';
import type { WorkbenchRoot } from '../workbench/rootTypes';

interface WorkspaceSwitch {
  readonly refusal: readonly [title: string, guidance: string];
  // The link kinds belong to the target flows above the demo: named through the root.
  readonly transport: Parameters<WorkbenchRoot['ui']['setTransport']>[0];
  readonly session: () => SessionState;
  readonly status: string;
}

// Replaces everything loaded with a fresh session: refused while an import or a target
// operation holds the guard; otherwise every running flow's result becomes stale.
function switchWorkspace(root: WorkbenchRoot, to: WorkspaceSwitch): void {
  if (root.guard.isBusy()) {
    const [title, guidance] = to.refusal;
    root.guard.showOperationError(title, operationInProgressText, guidance);
    return;
  }
  root.stopWatching('snapshot');
  root.stopWatching('elf');
  root.symbolGeneration.advance();
  root.captureGeneration.advance();
  root.setLoadedSymbols(null, null);
  root.ui.setIsLive(false);
  root.demoTick = 0;
  root.ui.setTransport(to.transport);
  root.updateSession(to.session);
  root.ui.setBudgetOverrides(new Map());
  // Static timing data describes real firmware; the allowance is a setting and stays.
  root.ui.setStaticAnalysis(null);
  root.ui.setAnalysisSidecar(null);
  root.ui.setAnalysisClockText('');
  root.ui.setSelectedRecord(null);
  root.ui.setInspectorOpen(false);
  root.ui.setStatusMessage(to.status);
}

export function loadDemo(root: WorkbenchRoot): void {
  switchWorkspace(root, {
    refusal: ['Demo not loaded', 'Wait before switching to synthetic data.'],
    transport: 'DEMO_RTOS',
    session: () => newDemoSession(makeDemoData()),
    status: 'Loaded simulated Cortex-M4 demo session',
  });
}

export function clearDemo(root: WorkbenchRoot): void {
  switchWorkspace(root, {
    refusal: ['Workspace not cleared', 'Wait before clearing the demo.'],
    transport: 'UART_SERIAL',
    session: newSession,
    status: 'Returned to clean workspace',
  });
}

export function toggleDemo(root: WorkbenchRoot): void {
  if (root.session.source === 'DEMO') clearDemo(root);
  else loadDemo(root);
}

// One demo live tick: the tick count always advances; the shown snapshot follows only while the
// session is still the demo. Nothing is kept and nothing is reported.
export function tickDemo(root: WorkbenchRoot): void {
  root.demoTick += 1;
  if (root.session.source !== 'DEMO') return;
  const snapshot = makeDemoSnapshot(root.demoTick);
  root.updateSession((session) => withDemoSnapshot(session, snapshot));
}
