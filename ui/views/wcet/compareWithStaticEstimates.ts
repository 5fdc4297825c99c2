import type { DumpRecord } from '../../model/types';
import type { StaticEstimate } from '../../imports/staticTiming/types';

export type WcetStatus =
  | 'NO MEASUREMENT'
  | 'NO STATIC ESTIMATE'
  | 'CLOCK REQUIRED'
  | 'BUILD MISMATCH'
  | 'CLOCK MISMATCH'
  | 'EXCEEDS ESTIMATE'
  | 'WITHIN ESTIMATE';

export type WcetSeverity = 'NONE' | 'MARGINAL' | 'CRITICAL';

export interface WcetRow {
  functionName: string;
  measured: number | null;
  estimate: number | null;
  status: WcetStatus;
  // The next four only for a valid comparison ("WITHIN ESTIMATE" or "EXCEEDS ESTIMATE").
  headroom: number | null;
  overrun: number | null;
  severity: WcetSeverity | null;
  percent: number | null;
}

function isPositiveSafeInteger(value: number): boolean {
  return Number.isSafeInteger(value) && value > 0;
}

function statusOf(
  measured: number | null,
  estimate: number | null,
  captureHz: number,
  analysisHz: number,
  buildMismatch: boolean,
): WcetStatus {
  if (measured === null) return 'NO MEASUREMENT';
  if (estimate === null) return 'NO STATIC ESTIMATE';
  if (!isPositiveSafeInteger(analysisHz) || !isPositiveSafeInteger(captureHz)) {
    return 'CLOCK REQUIRED';
  }
  if (buildMismatch) return 'BUILD MISMATCH';
  if (captureHz !== analysisHz) return 'CLOCK MISMATCH';
  return measured > estimate ? 'EXCEEDS ESTIMATE' : 'WITHIN ESTIMATE';
}

// One row per function name: the highest observed maximum over its caller sites (records with
// calls only) against its static estimate.
export function compareWithStaticEstimates(
  records: readonly DumpRecord[],
  estimates: readonly StaticEstimate[],
  captureHz: number,
  analysisHz: number,
  allowance = 0,
  buildMismatch = false,
): WcetRow[] {
  const allowanceInEffect = isPositiveSafeInteger(allowance) ? allowance : 0;
  const measuredByName = new Map<string, number>();
  for (const record of records) {
    if (record.callCount <= 0) continue;
    const known = measuredByName.get(record.functionName);
    if (known === undefined || record.maxCycles > known) {
      measuredByName.set(record.functionName, record.maxCycles);
    }
  }
  const estimateByName = new Map(estimates.map((e) => [e.functionName, e.cycles]));
  const names = [...measuredByName.keys()];
  for (const { functionName } of estimates) {
    if (!measuredByName.has(functionName)) names.push(functionName);
  }
  return [...new Set(names)].map((functionName) => {
    const measured = measuredByName.get(functionName) ?? null;
    const estimate = estimateByName.get(functionName) ?? null;
    const status = statusOf(measured, estimate, captureHz, analysisHz, buildMismatch);
    if (
      measured === null ||
      estimate === null ||
      (status !== 'WITHIN ESTIMATE' && status !== 'EXCEEDS ESTIMATE')
    ) {
      return {
        functionName,
        measured,
        estimate,
        status,
        headroom: null,
        overrun: null,
        severity: null,
        percent: null,
      };
    }
    const headroom = estimate - measured;
    const overrun = Math.max(0, measured - estimate);
    const severity: WcetSeverity =
      overrun === 0 ? 'NONE' : overrun <= allowanceInEffect ? 'MARGINAL' : 'CRITICAL';
    const percent = estimate > 0 ? (headroom / estimate) * 100 : null;
    return { functionName, measured, estimate, status, headroom, overrun, severity, percent };
  });
}
