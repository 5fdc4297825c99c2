import { hasNativeHost } from '../platform';
import { downloadFile } from '../export/downloadFile';
import type { ExportHost } from '../export/exportFlow';
import { workbenchExportHost } from '../export/workbenchExport';
import { saveWorkspace } from '../workspace/workspaceActions';
import type { WorkbenchContext } from './workbenchContext';

const confirmWithUser = (question: string) => window.confirm(question);

// The export flow's host over the workbench as rendered: the dialog and the palette export alike.
export function exportHostOf({
  root,
  state,
  budgeted,
  staticTiming,
}: WorkbenchContext): ExportHost {
  return workbenchExportHost(
    root,
    {
      budgeted,
      stream: state.session.streamData,
      loadedSymbols: state.loadedSymbols,
      warnPercent: state.warnPercent,
      staticTiming,
      staticAnalysisName: state.staticAnalysis?.name ?? null,
    },
    confirmWithUser,
  );
}

// Saves the workspace file with the settings as rendered; the port only in the desktop host.
export function saveWorkspaceOf({ root, state }: WorkbenchContext): void {
  saveWorkspace(
    root,
    {
      wcetAllowanceText: state.wcetAllowanceText,
      portName: hasNativeHost() ? state.serialPortName : '',
    },
    downloadFile,
  );
}
