import { isHardwareTransport, isTcpTransport, type TransportKind } from '../target/transportKind';

// What decides whether the palette's target, snapshot and export entries can run now.
export interface PaletteConditions {
  // The text of a running import, else null.
  importPending: string | null;
  isTargetBusy: boolean;
  hasNativeHost: boolean;
  transport: TransportKind;
  isSerialConnected: boolean;
  isLive: boolean;
  serialPortName: string;
  tcpEndpoint: string;
  hasSnapshot: boolean;
  hasStream: boolean;
}

// Each reason is the text shown in place of the entry's detail, or undefined when it can run.
type Reason = string | undefined;

export function busyReason(c: PaletteConditions): Reason {
  if (c.importPending !== null) return 'File import in progress';
  if (c.isTargetBusy) return 'Target operation in progress';
  return undefined;
}

// Capture and the target's text commands.
export function captureReason(c: PaletteConditions): Reason {
  if (!c.isSerialConnected) return 'Connect to a hardware target first';
  return c.isLive ? 'Stop capture first' : busyReason(c);
}

// Starting live capture (stopping it is always possible). Every link kind is either hardware or
// the demo, which needs no connection.
export function liveReason(c: PaletteConditions): Reason {
  const busy = busyReason(c);
  if (busy) return busy;
  if (isHardwareTransport(c.transport) && !c.isSerialConnected) {
    return 'Connect to a hardware target first';
  }
  return undefined;
}

// Connecting, or disconnecting when connected.
export function connectReason(c: PaletteConditions): Reason {
  const busy = busyReason(c);
  if (busy) return busy;
  if (!c.hasNativeHost) return 'Target connections require the desktop app';
  if (c.isSerialConnected) return undefined;
  if (!isHardwareTransport(c.transport)) return 'Select Serial, RTT, or TCP transport in Target';
  if (isTcpTransport(c.transport)) {
    return c.tcpEndpoint.trim() === '' ? 'Enter a TCP endpoint in Target' : undefined;
  }
  return c.serialPortName === '' ? 'Select a serial port in Target' : undefined;
}

export function snapshotReason(c: PaletteConditions): Reason {
  return c.hasSnapshot ? undefined : 'Load or capture a snapshot first';
}

export function streamExportReason(c: PaletteConditions): Reason {
  return snapshotReason(c) ?? (c.hasStream ? undefined : 'Load a timeline stream first');
}
