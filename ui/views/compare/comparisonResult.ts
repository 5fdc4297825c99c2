// The whole comparison of two snapshots: compatibility, names aligned by address where allowed,
// the edge diffs, and the coverage reasons that only the diffs can tell.
import type { DumpParseResult } from '../../model';
import {
  checkComparisonCompatibility,
  type ComparisonCompatibility,
} from './comparisonCompatibility';
import { diffRecordEdges, type EdgeDiff } from './diffRecordEdges';
import { alignNamesByAddress } from './nameAlignment';

export interface ComparisonResult {
  compatibility: ComparisonCompatibility;
  addressFallbackUsed: boolean;
  // Diffs present on both sides.
  sharedEdges: number;
  diffs: EdgeDiff[];
}

export function compareSnapshots(
  baseline: DumpParseResult,
  current: DumpParseResult,
): ComparisonResult {
  const { blockingReasons, acknowledgementReasons } = checkComparisonCompatibility(
    baseline,
    current,
  );
  const aligned = alignNamesByAddress(baseline, current);
  const diffs = diffRecordEdges(aligned.baseline, aligned.current);
  let added = 0;
  let removed = 0;
  for (const diff of diffs) {
    if (diff.status === 'NEW') added++;
    else if (diff.status === 'REMOVED') removed++;
  }
  const sharedEdges = diffs.length - added - removed;
  const blocking = [...blockingReasons];
  const acknowledgement = [...acknowledgementReasons];
  if (sharedEdges === 0) {
    blocking.push(
      'No shared function/caller edges were matched; a regression gate cannot evaluate totally non-overlapping or empty captures.',
    );
  } else if (added > 0 || removed > 0) {
    acknowledgement.push(
      `Comparison coverage is incomplete: ${sharedEdges.toLocaleString()} shared edges, ${added.toLocaleString()} new and ${removed.toLocaleString()} removed. Acknowledge that only the common scope is evaluated; unmatched edges are not graded.`,
    );
  }
  return {
    compatibility: { blockingReasons: blocking, acknowledgementReasons: acknowledgement },
    addressFallbackUsed: aligned.addressFallbackUsed,
    sharedEdges,
    diffs,
  };
}
