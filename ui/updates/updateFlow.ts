import { Channel, errorMessage, hasNativeHost, invoke } from '../platform';
import { getUpdatePolicy } from './updatePolicy';

// The shell's description of a release newer than the running version; `rid` names it for
// the download.
export interface PlatformUpdate {
  rid: number;
  version: string;
  currentVersion: string;
  date: string | null;
  body: string | null;
  rawJson: unknown;
}

export interface UpdateCheckResult {
  updateAvailable: boolean;
  update: PlatformUpdate | null;
  error: string | null;
}

type DownloadEvent =
  | { event: 'Started'; data: { contentLength?: number } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' };

export const updatesNeedHost = 'Updates are only available in the native desktop application.';
export const updatesDuringCapture =
  'Cannot check or apply updates during an active acquisition or capture session.';
export const updatesDisabled = 'Updates are disabled by system/enterprise policy.';
export const noUpdateToDownload = 'No active update available to download.';

// The release found by the last successful check, kept for the download.
export let pendingUpdate: PlatformUpdate | null = null;

const refused = (error: string): UpdateCheckResult => ({
  updateAvailable: false,
  update: null,
  error,
});

// Never rejects: every refusal and failure is the result's `error`.
export async function checkForUpdate({
  isCapturing,
}: {
  isCapturing: boolean;
}): Promise<UpdateCheckResult> {
  if (!hasNativeHost()) return refused(updatesNeedHost);
  if (isCapturing) return refused(updatesDuringCapture);
  try {
    // Read afresh: the organisation's override counts even when the dialog shows another mode.
    if ((await getUpdatePolicy()).mode === 'off') return refused(updatesDisabled);
    const update = await invoke<PlatformUpdate | null>('updater.check');
    pendingUpdate = update;
    return { updateAvailable: update !== null, update, error: null };
  } catch (failure) {
    return refused(errorMessage(failure));
  }
}

// Downloads, verifies and installs the pending update, reporting bytes as they arrive; the
// total is 0 while the size is unknown.
export async function downloadAndInstallUpdate(
  onProgress: (downloaded: number, total: number) => void,
): Promise<void> {
  if (!hasNativeHost() || !pendingUpdate) throw new Error(noUpdateToDownload);
  let downloaded = 0;
  let total = 0;
  const onEvent = new Channel<DownloadEvent>((message) => {
    if (message.event === 'Started') total = message.data.contentLength ?? 0;
    if (message.event === 'Progress') downloaded += message.data.chunkLength;
    onProgress(downloaded, total);
  });
  await invoke('updater.download_and_install', { rid: pendingUpdate.rid, onEvent });
}

// Starts the installed program again; in a plain browser, reloads the page.
export async function relaunchApp(): Promise<void> {
  if (!hasNativeHost()) {
    window.location.reload();
    return;
  }
  await invoke('process.restart');
}
