import { errorMessage } from '../platform';
import {
  clearHistory,
  keepCurrentRun,
  removeHistoryRun,
  renameHistoryRun,
  selectHistoryRun,
  setAutoRetain,
} from '../model/session';
import type { SnapshotHistoryPanelProps } from './SnapshotHistoryPanel';
import type { WorkbenchRoot } from './rootTypes';

export const clearHistoryPrompt =
  'Clear all kept runs from session history? Loaded current and baseline will remain unchanged.';

type HistoryHandlers = Omit<SnapshotHistoryPanelProps, 'session' | 'disabled'>;

// The root's handlers behind the history panel. The panel only offers what cannot be refused;
// a refusal that still happens is shown in the status line.
export function historyHandlers(
  root: WorkbenchRoot,
  confirm: (question: string) => boolean,
): HistoryHandlers {
  const status = (text: string) => root.ui.setStatusMessage(text);
  return {
    onKeep: () => {
      try {
        root.updateSession((session) => keepCurrentRun(session));
      } catch (failure) {
        status(errorMessage(failure));
        return;
      }
      status('Current run kept in session history.');
    },
    onAutoRetainChanged: (on) => {
      root.updateSession((s) => setAutoRetain(s, on));
      status(`Automatic history retention ${on ? 'enabled for future runs' : 'disabled'}.`);
    },
    onClear: () => {
      if (!confirm(clearHistoryPrompt)) return;
      root.updateSession(clearHistory);
      status('History cleared. Loaded current and baseline are unchanged.');
    },
    onSelect: (id, asBaseline) => {
      let next;
      try {
        next = selectHistoryRun(root.session, id, asBaseline);
      } catch (failure) {
        status(errorMessage(failure));
        return;
      }
      if (!asBaseline) root.stopWatching('snapshot');
      root.captureGeneration.advance();
      root.updateSession(() => next);
      root.ui.setActiveView(asBaseline ? 'diff' : 'metrics');
      root.ui.setSelectedRecord(null);
      root.ui.setInspectorOpen(false);
      status(`History run ${id} selected as ${asBaseline ? 'baseline' : 'current snapshot'}.`);
    },
    onRename: (id, label) => root.updateSession((s) => renameHistoryRun(s, id, label)),
    onRemove: (id) => {
      root.updateSession((s) => removeHistoryRun(s, id));
      status(`Run ${id} removed from history. Loaded current and baseline are unchanged.`);
    },
  };
}
