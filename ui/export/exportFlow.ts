import { encodeProfV5, summarizeSnapshotIntegrity } from '../model';
import type { DumpParseResult } from '../model';
import { errorMessage } from '../platform/errorMessage';
import {
  exportFormat,
  quickExportFileName,
  sessionHex,
  type ExportFormatId,
} from './exportFormats';
import { savedFileName } from './savedFileName';

// What an export reads from the workbench at the moment it runs.
export interface ExportInputs {
  // The current snapshot with the budgets applied.
  dump: DumpParseResult | null;
  // Whether that snapshot was decoded with salvage on.
  salvaged: boolean;
  hasStream: boolean;
  streamWarning: string | null;
}

// The writers of the text formats, given the inputs they need at the moment they run.
export type TextWriters = Readonly<
  Record<Exclude<ExportFormatId, 'bin'>, (dump: DumpParseResult, hex: string) => string>
>;

export interface ExportHost {
  inputs(): ExportInputs;
  writers: TextWriters;
  confirm(text: string): boolean;
  setStatusMessage(text: string): void;
  showOperationError(title: string, detail: string, guidance: string): void;
  download(fileName: string, content: string | Uint8Array, mimeType: string): void;
}

const integrityAdvice =
  'Some export formats do not preserve integrity warnings. A binary export writes a new CRC. Review this before sharing the exported data.';

// True when the export may go ahead: at once when nothing is doubtful, else on the user's yes.
export function confirmExportIntegrity(host: ExportHost, includeStream: boolean): boolean {
  const { dump, salvaged, streamWarning } = host.inputs();
  const messages: string[] = [];
  if (dump) {
    const summary = summarizeSnapshotIntegrity(dump, salvaged);
    if (summary.needsWarning) messages.push(summary.message);
  }
  if (includeStream && streamWarning) messages.push(streamWarning);
  if (messages.length === 0) return true;
  return host.confirm(`${messages.join('\n')}\n\n${integrityAdvice}\n\nContinue exporting?`);
}

// A writer that throws ends the export with the error strip, so that the status line never keeps
// an earlier success for an export that wrote nothing.
function written<T>(host: ExportHost, write: () => T): T | null {
  try {
    return write();
  } catch (failure) {
    host.showOperationError(
      'Export failed',
      errorMessage(failure),
      'Nothing was saved. Check the snapshot, or choose another export format.',
    );
    return null;
  }
}

function downloadBinary(host: ExportHost, dump: DumpParseResult, fileName: string): number | null {
  const bytes = written(host, () => encodeProfV5(dump));
  if (!bytes) return null;
  host.download(fileName, bytes, 'application/octet-stream');
  return bytes.length;
}

export function exportBinarySnapshot(host: ExportHost): void {
  const { dump } = host.inputs();
  if (!dump) {
    host.setStatusMessage('Load or capture a snapshot before exporting binary telemetry.');
    return;
  }
  if (!confirmExportIntegrity(host, false)) return;
  const size = downloadBinary(
    host,
    dump,
    quickExportFileName('bin', sessionHex(dump.header.sessionId)),
  );
  if (size !== null) {
    host.setStatusMessage(`Exported PROF-BIN v5 binary (${size} bytes with CRC-32 trailer)`);
  }
}

// Checks shared by the quick and dialog exports of a text format; the snapshot when it may go on.
function textExportStart(host: ExportHost, id: ExportFormatId): DumpParseResult | null {
  const { dump, hasStream } = host.inputs();
  if (!dump) {
    host.setStatusMessage('Load or capture a snapshot before exporting.');
    return null;
  }
  if (id === 'perfetto' && !hasStream) {
    host.setStatusMessage('Load a timeline stream before exporting Perfetto.');
    return null;
  }
  return confirmExportIntegrity(host, id === 'perfetto') ? dump : null;
}

function downloadText(
  host: ExportHost,
  id: Exclude<ExportFormatId, 'bin'>,
  dump: DumpParseResult,
  fileName: string,
): boolean {
  const text = written(host, () => host.writers[id](dump, sessionHex(dump.header.sessionId)));
  if (text === null) return false;
  host.download(fileName, text, exportFormat(id).mimeType);
  return true;
}

export function exportQuick(host: ExportHost, id: Exclude<ExportFormatId, 'bin'>): void {
  const dump = textExportStart(host, id);
  if (!dump) return;
  const hex = sessionHex(dump.header.sessionId);
  if (downloadText(host, id, dump, quickExportFileName(id, hex))) {
    host.setStatusMessage(`Exported ${id} for session ${hex}.`);
  }
}

// The typed name may hold folders or characters no file system takes: the file is saved under the
// cleaned name, and the status line names that file.
export function exportFromDialog(host: ExportHost, id: ExportFormatId, typedName: string): void {
  const fileName = savedFileName(typedName);
  if (id === 'bin') {
    const { dump } = host.inputs();
    if (!dump) {
      host.setStatusMessage('Load or capture a snapshot before exporting.');
      return;
    }
    if (!confirmExportIntegrity(host, false)) return;
    const size = downloadBinary(host, dump, fileName);
    if (size !== null) {
      host.setStatusMessage(
        `Exported PROF-BIN v5 binary (${size} bytes with CRC-32 trailer) as ${fileName}`,
      );
    }
    return;
  }
  const dump = textExportStart(host, id);
  if (!dump) return;
  if (downloadText(host, id, dump, fileName)) {
    host.setStatusMessage(
      `Exported ${fileName} for session 0x${sessionHex(dump.header.sessionId)}.`,
    );
  }
}
