import type { LoadedElfInfo } from '../../symbols/types';
import { errorMessage } from '../../platform/errorMessage';
import { verifyReportElf, verifySidecarCsv } from './analysisVerification';
import { selectScenarioEstimates } from './scenarioReport';
import type {
  AnalysisProvenance,
  AnalysisSidecar,
  AnalysisVerification,
  SidecarImport,
  StaticAnalysisImport,
  StaticEstimate,
} from './types';

export interface StaticTimingInputs {
  staticAnalysis: StaticAnalysisImport | null;
  analysisSidecar: SidecarImport | null;
  analysisClockText: string;
  // The ELF that named the current snapshot, if any.
  snapshotElf: LoadedElfInfo | null;
}

export interface StaticTimingDerived {
  estimates: StaticEstimate[] | null;
  provenance: AnalysisProvenance | null;
  // The scenario selection's failure text, shown as an alert.
  selectionError: string | null;
  sidecarInEffect: AnalysisSidecar | null;
  buildCheck: AnalysisVerification | null;
  csvCheck: AnalysisVerification | null;
  // NaN when the typed clock is not a number.
  analysisClockHz: number;
  buildMismatch: boolean;
}

// A typed number field: empty reads 0, text that is no number reads NaN.
export function typedNumber(text: string): number {
  return text.trim() === '' ? 0 : Number(text);
}

export function deriveStaticTiming(inputs: StaticTimingInputs): StaticTimingDerived {
  const { staticAnalysis, analysisSidecar, analysisClockText, snapshotElf } = inputs;
  const scenario = staticAnalysis?.scenario;
  let provenance: AnalysisProvenance | null = null;
  let scenarioEstimates: StaticEstimate[] | null = null;
  let selectionError: string | null = null;
  if (scenario) {
    try {
      const selected = selectScenarioEstimates(scenario.report, scenario.selection);
      provenance = selected.provenance;
      scenarioEstimates = selected.estimates;
    } catch (error) {
      selectionError = errorMessage(error);
    }
  }
  // A sidecar loaded before its CSV waits until the CSV arrives.
  const sidecarInEffect = staticAnalysis && !scenario ? (analysisSidecar?.data ?? null) : null;
  const buildCheck = scenario
    ? verifyReportElf(provenance, snapshotElf)
    : sidecarInEffect
      ? verifyReportElf(sidecarInEffect, snapshotElf)
      : null;
  const csvCheck =
    staticAnalysis && !scenario
      ? verifySidecarCsv(sidecarInEffect, staticAnalysis.csvSha256)
      : null;
  const analysisClockHz = scenario
    ? (provenance?.clockHz ?? 0)
    : sidecarInEffect
      ? sidecarInEffect.clockHz
      : typedNumber(analysisClockText);
  return {
    estimates: scenario ? scenarioEstimates : (staticAnalysis?.estimates ?? null),
    provenance,
    selectionError,
    sidecarInEffect,
    buildCheck,
    csvCheck,
    analysisClockHz,
    buildMismatch: buildCheck?.state === 'mismatch' || csvCheck?.state === 'mismatch',
  };
}
