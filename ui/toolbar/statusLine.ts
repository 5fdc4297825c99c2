import type { CaptureProgress } from '../target/captureProgress';
import { isHardwareTransport } from '../target/transportKind';
import { isToolbarBusy, type ToolbarState } from './toolbarRules';

export type StatusPill = 'BUSY' | 'CAPTURING' | 'CONNECTED' | 'READY';

// A running import alone leaves the pill as it is: only target operations make it busy.
export function statusPill(state: ToolbarState): StatusPill {
  if (state.isSerialBusy) return 'BUSY';
  if (state.isLive) return 'CAPTURING';
  if (state.isSerialConnected) return 'CONNECTED';
  return 'READY';
}

// Why a single hardware capture cannot start now; null when it can, or when the transport
// takes no hardware captures.
export function captureUnavailableReason(state: ToolbarState): string | null {
  if (!isHardwareTransport(state.transport)) return null;
  if (!state.nativeEnvironment) return 'Hardware capture requires the desktop app.';
  if (!state.isSerialConnected) return 'Connect a target to enable hardware capture.';
  if (isToolbarBusy(state)) return 'Wait for the current operation to finish.';
  if (state.isLive) return 'Stop live capture before taking a snapshot.';
  return null;
}

export const livePollPrefix = 'Live hardware poll:';

// The live loop writes one poll message per poll; reading each aloud would drown everything.
export function announcesStatus(message: string, isLive: boolean): boolean {
  return !(isLive && message.startsWith(livePollPrefix));
}

export function captureBytesText(progress: CaptureProgress): string {
  const expected = progress.expected === null ? '' : ` / ${progress.expected.toLocaleString()}`;
  return `${progress.received.toLocaleString()}${expected} B`;
}
