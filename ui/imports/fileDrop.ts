import { importSymbolsFile } from '../symbols/importSymbols';
import { importSnapshotFile } from './snapshotImport';
import { dropRouteFor, type DropImportKind } from './dropRouting';
import { importStreamFile } from './streamImport';
import {
  importStaticAnalysisFile,
  staticAnalysisImportHost,
} from './staticTiming/importStaticAnalysis';
import type { WorkbenchRoot } from '../workbench/rootTypes';

// The import of each route: true when the file was applied, false when it failed (and reported
// itself) or was overtaken. A route without one is not importable in this build.
export type DropImports = Partial<Record<DropImportKind, (file: File) => Promise<boolean>>>;

export function workbenchDropImports(root: WorkbenchRoot): DropImports {
  return {
    snapshot: (file) => importSnapshotFile(root, file),
    symbols: (file) => importSymbolsFile(root, file),
    stream: (file) => importStreamFile(root, file),
    staticAnalysis: (file) => importStaticAnalysisFile(staticAnalysisImportHost(root), file),
  };
}

const kindTexts: Record<DropImportKind, string> = {
  staticAnalysis: 'Static timing data',
  snapshot: 'Snapshots',
  symbols: 'Symbol files',
  workspace: 'Workspace files',
  stream: 'Event streams',
};

const stoppedGuidance =
  'Files dropped before it stay loaded; the files after it were not imported.';

// Imports the dropped files in their order under the operation guard, stopping at the first
// file that is refused or fails; the files before it stay imported.
export function importDroppedFiles(
  root: WorkbenchRoot,
  files: readonly File[],
  imports: DropImports,
): Promise<boolean> {
  const { guard } = root;
  return guard.runImport('Importing dropped files.', async () => {
    const loaded: { kind: DropImportKind; summary: string }[] = [];
    for (const file of files) {
      const route = dropRouteFor(file.name);
      if (!route) {
        guard.showOperationError(
          'File not imported',
          `Unsupported file type: ${file.name}.`,
          'Use Open to select a snapshot, timeline, symbols, report or workspace in a supported format.',
        );
        return false;
      }
      const run = imports[route.kind];
      if (!run) {
        guard.showOperationError(
          'File not imported',
          `${file.name}: ${kindTexts[route.kind]} cannot be imported in this build.`,
          stoppedGuidance,
        );
        return false;
      }
      if (!(await run(file))) return false;
      loaded.push({ kind: route.kind, summary: route.summary(file.name) });
    }
    // An opened workspace reports its own status.
    if (!(loaded.length === 1 && loaded[0]?.kind === 'workspace')) {
      root.ui.setStatusMessage(
        `Drag & Drop complete: Loaded ${loaded.map((l) => l.summary).join(' + ')}`,
      );
    }
    return true;
  });
}

// What the root element's drag handlers read of a drag event.
export interface FileDragEvent {
  readonly currentTarget: Element;
  readonly relatedTarget: EventTarget | null;
  readonly dataTransfer: DataTransfer | null;
  preventDefault(): void;
  stopPropagation(): void;
}

// The handlers of the element that covers the window: the overlay shows while files are dragged
// over it and stays while the pointer moves between its own elements.
export function fileDragHandlers(
  setDragging: (on: boolean) => void,
  drop: (files: File[]) => void,
) {
  const claim = (event: FileDragEvent) => {
    event.preventDefault();
    event.stopPropagation();
  };
  return {
    handleDragOver(event: FileDragEvent) {
      claim(event);
      if (event.dataTransfer) event.dataTransfer.dropEffect = 'copy';
      setDragging(true);
    },
    handleDragLeave(event: FileDragEvent) {
      claim(event);
      const next = event.relatedTarget;
      if (next instanceof Node && event.currentTarget.contains(next)) return;
      setDragging(false);
    },
    handleDrop(event: FileDragEvent) {
      claim(event);
      setDragging(false);
      const files = Array.from(event.dataTransfer?.files ?? []);
      if (files.length > 0) drop(files);
    },
  };
}
