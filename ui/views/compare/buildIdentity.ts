// What identifies the target and the firmware build a snapshot came from, as far as its
// metadata block tells.
import type { DumpParseResult } from '../../model';

// Trimmed and lower-cased; empty when nothing is left or when it is a nil identity (zeros,
// hyphens and braces only), which firmware writes when it has no identity to report.
export function normalizeIdentity(text: string | null | undefined): string {
  const normal = (text ?? '').trim().toLowerCase();
  return /^0*$/.test(normal.replace(/[-{}]/g, '')) ? '' : normal;
}

// The comparable build facts, each only when known, always in this key order.
export interface BuildProvenance {
  elfChecksum?: string;
  buildTimestamp?: string;
  gitCommit?: string;
  compilerFlags?: string;
}

export const provenanceKeys = [
  'elfChecksum',
  'buildTimestamp',
  'gitCommit',
  'compilerFlags',
] as const;

export function buildProvenance(snapshot: DumpParseResult): BuildProvenance {
  const meta = snapshot.header.extMetadata;
  const provenance: BuildProvenance = {};
  if (!meta) return provenance;
  if (meta.elfChecksum > 0) provenance.elfChecksum = meta.elfChecksum.toString(16);
  if (meta.buildTimestamp > 0) provenance.buildTimestamp = String(meta.buildTimestamp);
  const commit = normalizeIdentity(meta.gitCommit);
  if (commit !== '') provenance.gitCommit = commit;
  const flags = meta.compilerFlags.trim().replace(/\s+/g, ' ');
  if (flags !== '') provenance.compilerFlags = flags;
  return provenance;
}

export function targetIdentity(snapshot: DumpParseResult): string {
  return normalizeIdentity(snapshot.header.extMetadata?.targetUuid);
}

// Same target and same firmware image: only then may an address stand for the same function
// on both sides.
export function isSameTargetBuild(a: DumpParseResult, b: DumpParseResult): boolean {
  const identity = targetIdentity(a);
  const checksum = a.header.extMetadata?.elfChecksum ?? 0;
  return (
    identity !== '' &&
    identity === targetIdentity(b) &&
    checksum > 0 &&
    checksum === (b.header.extMetadata?.elfChecksum ?? 0)
  );
}
