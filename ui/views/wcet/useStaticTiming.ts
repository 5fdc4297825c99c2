import { useMemo } from 'react';
import type { DumpParseResult } from '../../model';
import {
  deriveStaticTiming,
  typedNumber,
  type StaticTimingDerived,
} from '../../imports/staticTiming/derivedStaticTiming';
import type { SidecarImport, StaticAnalysisImport } from '../../imports/staticTiming/types';
import type { LoadedElfInfo } from '../../symbols/types';
import { compareWithStaticEstimates, type WcetRow } from './compareWithStaticEstimates';

export interface StaticTimingState {
  staticAnalysis: StaticAnalysisImport | null;
  analysisSidecar: SidecarImport | null;
  analysisClockText: string;
  wcetAllowanceText: string;
}

export interface StaticTiming {
  derived: StaticTimingDerived;
  // Empty while no static timing data is imported.
  rows: WcetRow[];
}

// The comparison of the budgeted snapshot with the imported estimates, recomputed only when one
// of its inputs changes. Demo measurements are never compared with real firmware's estimates.
export function useStaticTiming(
  state: StaticTimingState,
  budgeted: DumpParseResult | null,
  snapshotElf: LoadedElfInfo | null,
  isDemo: boolean,
): StaticTiming {
  const { staticAnalysis, analysisSidecar, analysisClockText, wcetAllowanceText } = state;
  const derived = useMemo(
    () => deriveStaticTiming({ staticAnalysis, analysisSidecar, analysisClockText, snapshotElf }),
    [staticAnalysis, analysisSidecar, analysisClockText, snapshotElf],
  );
  const rows = useMemo(
    () =>
      staticAnalysis
        ? compareWithStaticEstimates(
            isDemo ? [] : (budgeted?.records ?? []),
            derived.estimates ?? [],
            budgeted?.header.frequency ?? 0,
            derived.analysisClockHz,
            typedNumber(wcetAllowanceText),
            derived.buildMismatch,
          )
        : [],
    [staticAnalysis, derived, budgeted, isDemo, wcetAllowanceText],
  );
  return { derived, rows };
}
