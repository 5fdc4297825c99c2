// One function's estimate from a static worst-case execution time analysis.
export interface StaticEstimate {
  functionName: string;
  // Non-negative safe integer.
  cycles: number;
}

// How a WCET CSV was produced; hashes are 64 lower-case hex digits.
export interface AnalysisSidecar {
  elfSha256: string;
  csvSha256: string;
  configSha256: string;
  clockHz: number;
  model: string;
  includeProfilerHooks: boolean;
}

export interface ScenarioReportRow {
  release: string;
  role: string;
  scenario: string;
  root: string;
  variant: string;
  cycles: number;
  clockHz: number;
  elfSha256: string;
  configSha256: string;
}

export interface ScenarioReport {
  rows: ScenarioReportRow[];
}

export interface ScenarioContext {
  release: string;
  role: string;
  scenario: string;
}

export interface ScenarioSelection {
  // Index into the report's contexts.
  context: number;
  // A variant name, or '' for all variants.
  variant: string;
}

export interface AnalysisProvenance {
  clockHz: number;
  elfSha256: string;
  configSha256: string;
}

export interface ScenarioEstimates {
  estimates: StaticEstimate[];
  provenance: AnalysisProvenance;
}

export interface StaticAnalysisImport {
  name: string;
  estimates: StaticEstimate[];
  // WCET CSV imports only; null where no digest was available.
  csvSha256: string | null;
  scenario?: { report: ScenarioReport; selection: ScenarioSelection };
}

export interface SidecarImport {
  name: string;
  data: AnalysisSidecar;
}

export type AnalysisVerificationState = 'unavailable' | 'match' | 'mismatch';

export interface AnalysisVerification {
  state: AnalysisVerificationState;
  label: string;
  detail: string;
}
