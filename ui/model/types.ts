// The decoded snapshot and stream records shared by the decoders (native and front end alike,
// same keys) and every view. They are values: code that changes one makes a copy.

// The optional crash header that precedes a snapshot written after a fault.
export interface CrashInfo {
  reasonCode: number;
  // "NONE", "HARDFAULT", ... or "UNKNOWN(code)".
  reasonName: string;
  timestamp: number;
  // The declared length of the PROF block, as stored.
  payloadLen: number;
  // The value stored in the header, whether or not it matched.
  headerCrc32: number;
}

// The optional metadata block of a version-5 snapshot.
export interface ExtMetadata {
  // 32 upper-case hexadecimal digits, two per byte in byte order.
  targetUuid: string;
  // CRC-32 of the firmware's ELF file; 0 when the target did not fill it in.
  elfChecksum: number;
  buildTimestamp: number;
  gitCommit: string;
  compilerFlags: string;
}

export interface DumpHeader {
  version: number;
  // As declared by the target, also when fewer records were decoded.
  recordCount: number;
  // Target clock in Hz; 0 when the target reports none.
  frequency: number;
  droppedFunctions: number;
  stackOverflows: number;
  unmatchedExits: number;
  staleFrames: number;
  contextOverflows: number;
  timeMode: number;
  // "wall", "active" or "unknown(mode)".
  timeModeName: string;
  headerFlags: number;
  // Offset of the first record: 16, 24, 28, 32, or 128 with the metadata block.
  headerSize: number;
  probeOverhead: number;
  nestedOverhead: number;
  sessionId: number;
  extMetadata: ExtMetadata | null;
  crashInfo: CrashInfo | null;
}

// One frame of a resolved code address, innermost first in a list.
export interface SourceFrame {
  function: string | null;
  file: string | null;
  line: number | null;
  column: number | null;
}

// One function at one caller site.
export interface DumpRecord {
  fnAddress: number;
  // Return address of the call site; 0 for the root.
  callerSite: number;
  functionName: string;
  callerName: string;
  sourceLocation: string;
  callCount: number;
  // Exact up to 2^53.
  totalCycles: number;
  minCycles: number;
  maxCycles: number;
  avgCycles: number;
  jitterCycles: number;
  stddevCycles: number;
  p50Cycles: number;
  p99Cycles: number;
  // Eight histogram counts, lowest range first; all zero before version 5.
  buckets: number[];
  // Added by the front end once symbols and budgets are known.
  demangledName?: string;
  callerSourceLocation?: string;
  callerInlineFrames?: SourceFrame[];
  budgetCycles?: number;
  // Only demo records carry it; absent reads as 0.
  slaBreaches?: number;
}

export interface DumpParseResult {
  header: DumpHeader;
  records: DumpRecord[];
  // The trailer as stored; 0 when there is none.
  trailerCrc32: number;
  crcValid: boolean;
}

export interface StreamEvent {
  eventType: number;
  eventName: string;
  ctxId: number;
  deltaTicks: number;
  payload: number;
  // Running time after this event.
  timestampTicks: number;
}

export interface StreamStats {
  framesReceived: number;
  framesValid: number;
  framesCrcError: number;
  droppedFrames: number;
  corruptBytesSkipped: number;
}

export interface StreamParseResult {
  events: StreamEvent[];
  stats: StreamStats;
}

// The integrity note shown above the views, beside a baseline and before exports.
export interface IntegritySummary {
  needsWarning: boolean;
  message: string;
}

// The toolbar's unit for cycle values.
export type DisplayUnit = 'cycles' | 'us' | 'ms';
