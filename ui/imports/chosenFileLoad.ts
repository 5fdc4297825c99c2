import { errorMessage } from '../platform';
import type { WorkbenchRoot } from '../workbench/rootTypes';

// What the operation error says when a chosen file cannot be loaded.
export interface LoadFailureText {
  title: string;
  guidance: string;
}

// Reads and decodes a file the user chose, as a new load: live capture stops, and a load
// overtaken by a newer one yields null, whether it succeeded or failed. A failure shows the
// operation error with the file's name and yields null.
export async function decodeChosenFile<T>(
  root: WorkbenchRoot,
  file: File,
  decode: (bytes: Uint8Array) => Promise<T>,
  failureText: LoadFailureText,
): Promise<T | null> {
  const ticket = root.captureGeneration.advance();
  root.ui.setIsLive(false);
  const overtaken = () => !root.captureGeneration.isCurrent(ticket);

  let decoded: T;
  try {
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (overtaken()) return null;
    decoded = await decode(bytes);
  } catch (failure) {
    if (overtaken()) return null;
    root.guard.showOperationError(
      failureText.title,
      `${file.name}: ${errorMessage(failure)}`,
      failureText.guidance,
    );
    return null;
  }
  return overtaken() ? null : decoded;
}
