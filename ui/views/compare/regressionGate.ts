// The regression gate: per-call average and observed maximum against a threshold, graded only
// when the comparison is allowed and its limitations are acknowledged.
import type { EdgeDiff } from './diffRecordEdges';
import type { ComparisonResult } from './comparisonResult';

export const defaultGateThresholdPercent = 15;

export interface GateViolation {
  functionName: string;
  metrics: string[];
}

export interface GateSummary {
  improved: number;
  regressed: number;
  unchanged: number;
  added: number;
  removed: number;
  // Sum of the workload deltas of every edge, new and removed ones included.
  netDelta: number;
  gateViolations: GateViolation[];
}

export type GateState = 'blocked' | 'needs acknowledgement' | 'passed' | 'failed';

// A threshold as typed: 0 or no number gives the default; any other number is taken as it is.
export function parseGateThreshold(text: string): number {
  const value = text.trim() === '' ? Number.NaN : Number(text);
  return Number.isFinite(value) && value !== 0 ? value : defaultGateThresholdPercent;
}

export function summarizeGate(diffs: readonly EdgeDiff[], thresholdPercent: number): GateSummary {
  const summary: GateSummary = {
    improved: 0,
    regressed: 0,
    unchanged: 0,
    added: 0,
    removed: 0,
    netDelta: 0,
    gateViolations: [],
  };
  for (const diff of diffs) {
    summary.netDelta += diff.deltaTotalCycles;
    switch (diff.status) {
      case 'IMPROVED':
        summary.improved++;
        break;
      case 'UNCHANGED':
        summary.unchanged++;
        break;
      case 'NEW':
        summary.added++;
        break;
      case 'REMOVED':
        summary.removed++;
        break;
      case 'REGRESSED': {
        summary.regressed++;
        const metrics: string[] = [];
        if (diff.pctAvgCycles > thresholdPercent)
          metrics.push(`avg +${diff.pctAvgCycles.toFixed(1)}%`);
        if (diff.pctMaxCycles > thresholdPercent)
          metrics.push(`max +${diff.pctMaxCycles.toFixed(1)}%`);
        if (metrics.length > 0)
          summary.gateViolations.push({ functionName: diff.functionName, metrics });
        break;
      }
    }
  }
  return summary;
}

export function gateState(
  comparison: ComparisonResult,
  summary: GateSummary,
  acknowledged: boolean,
): GateState {
  const { blockingReasons, acknowledgementReasons } = comparison.compatibility;
  if (blockingReasons.length > 0) return 'blocked';
  if (acknowledgementReasons.length > 0 && !acknowledged) return 'needs acknowledgement';
  return summary.gateViolations.length > 0 ? 'failed' : 'passed';
}

export interface GateBanner {
  passed: boolean;
  heading: string;
  text: string;
}

export function gateBanner(
  state: GateState,
  comparison: ComparisonResult,
  summary: GateSummary,
  thresholdPercent: number,
): GateBanner {
  switch (state) {
    case 'blocked':
      return {
        passed: false,
        heading: 'REGRESSION GATE WITHHELD:',
        text: 'Resolve the blocking compatibility/health issues before evaluating this comparison.',
      };
    case 'needs acknowledgement':
      return {
        passed: false,
        heading: 'REGRESSION GATE WITHHELD:',
        text: 'Acknowledge the listed provenance/scope limitations before evaluating this comparison.',
      };
    case 'failed':
      return {
        passed: false,
        heading: `REGRESSION GATE FAILED (> +${thresholdPercent}% per-call Avg or Max):`,
        text: summary.gateViolations
          .map((v) => `${v.functionName} (${v.metrics.join(', ')})`)
          .join('; '),
      };
    case 'passed': {
      const limited = comparison.compatibility.acknowledgementReasons.length > 0;
      const count = (n: number) => n.toLocaleString();
      return {
        passed: true,
        heading: limited
          ? 'REGRESSION GATE PASSED WITH ACKNOWLEDGED LIMITATIONS:'
          : 'REGRESSION GATE PASSED:',
        text: `No per-call Avg or Max increase exceeds +${thresholdPercent}% across ${count(comparison.sharedEdges)} matched edges (${count(summary.improved)} improved, ${count(summary.regressed)} regressed, ${count(summary.unchanged)} unchanged; ${count(summary.added)} new and ${count(summary.removed)} removed edges not graded)`,
      };
    }
  }
}
