import { errorMessage } from '../platform';

export interface OperationError {
  readonly title: string;
  readonly detail: string;
  readonly guidance: string;
}

// Where the guard reports: the root's state setters.
export interface OperationSink {
  setStatusMessage(text: string): void;
  setOperationError(update: (shown: OperationError | null) => OperationError | null): void;
  setImportPending(text: string | null): void;
  setTargetPending(text: string | null): void;
  setIsTargetBusy(busy: boolean): void;
}

export const operationInProgressText = 'Another operation is still in progress.';

export interface OperationGuard {
  showOperationError(title: string, detail: string, guidance: string): void;
  runImport(pendingText: string, job: () => Promise<boolean>): Promise<boolean>;
  beginTargetOperation(pendingText: string, report?: boolean): boolean;
  endTargetOperation(): void;
  // An import or a target operation holds the guard.
  isBusy(): boolean;
}

// One import or one target operation at a time. The two flags are plain values read and set
// before the first wait, so a second click is refused even before the screen was redrawn.
export function createOperationGuard(sink: OperationSink): OperationGuard {
  let importRunning = false;
  let targetOperationRunning = false;

  function showOperationError(title: string, detail: string, guidance: string) {
    sink.setStatusMessage(`${title}: ${detail}`);
    sink.setOperationError((shown) =>
      shown?.title === title && shown.detail === detail && shown.guidance === guidance
        ? shown
        : { title, detail, guidance },
    );
  }

  async function runImport(pendingText: string, job: () => Promise<boolean>): Promise<boolean> {
    if (importRunning || targetOperationRunning) {
      showOperationError(
        'Import not started',
        operationInProgressText,
        'Wait for it to finish, then select the file again.',
      );
      return false;
    }
    importRunning = true;
    sink.setImportPending(pendingText);
    sink.setOperationError(() => null);
    try {
      return await job();
    } catch (failure) {
      showOperationError(
        'Import failed',
        errorMessage(failure),
        'Check the selected file and try again. No successful import is claimed.',
      );
      return false;
    } finally {
      importRunning = false;
      sink.setImportPending(null);
    }
  }

  function beginTargetOperation(pendingText: string, report = true): boolean {
    if (importRunning || targetOperationRunning) {
      if (report) {
        showOperationError(
          'Target operation not started',
          operationInProgressText,
          'Wait for it to finish before issuing another target request.',
        );
      }
      return false;
    }
    targetOperationRunning = true;
    sink.setIsTargetBusy(true);
    sink.setTargetPending(pendingText);
    if (report) sink.setOperationError(() => null);
    return true;
  }

  function endTargetOperation() {
    targetOperationRunning = false;
    sink.setIsTargetBusy(false);
    sink.setTargetPending(null);
  }

  return {
    showOperationError,
    runImport,
    beginTargetOperation,
    endTargetOperation,
    isBusy: () => importRunning || targetOperationRunning,
  };
}
