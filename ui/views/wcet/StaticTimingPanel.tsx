import { ToneBadge } from '../../kit/ToneBadge';
import type { DisplayUnit } from '../../model';
import type { StaticTimingDerived } from '../../imports/staticTiming/derivedStaticTiming';
import { scenarioContexts, scenarioVariants } from '../../imports/staticTiming/scenarioReport';
import type {
  AnalysisVerification,
  ScenarioSelection,
  SidecarImport,
  StaticAnalysisImport,
} from '../../imports/staticTiming/types';
import type { WcetRow } from './compareWithStaticEstimates';
import { WcetComparisonTable } from './WcetComparisonTable';

import './wcetView.css';

export interface StaticTimingPanelProps {
  staticAnalysis: StaticAnalysisImport | null;
  analysisSidecar: SidecarImport | null;
  derived: StaticTimingDerived;
  rows: readonly WcetRow[];
  isDemo: boolean;
  // The capture clock; 0 without a snapshot.
  frequency: number;
  displayUnit: DisplayUnit;
  analysisClockText: string;
  wcetAllowanceText: string;
  onSelectScenario(selection: ScenarioSelection): void;
  onAnalysisClockTextChange(text: string): void;
  onWcetAllowanceTextChange(text: string): void;
  onClear(): void;
}

const caveat =
  'Exact symbol matching; highest observed maximum across caller sites. Same clock does not prove same firmware, execution scope, or timing model. Review the analysis sidecar and assumptions. This is not WCET certification.';

function subtitle(analysis: StaticAnalysisImport | null, isDemo: boolean): string {
  const lead = analysis
    ? `Report: ${analysis.name}. `
    : 'Load a pellumax WCET CSV or a trevanix results.csv using Open → WCET CSV or drag-and-drop. ';
  const demo = isDemo ? ' Demo measurements are excluded; load or capture real telemetry.' : '';
  return lead + caveat + demo;
}

function VerificationBadge({
  check,
  otherwiseDanger = false,
}: {
  check: AnalysisVerification;
  otherwiseDanger?: boolean;
}) {
  const tone =
    check.state === 'match'
      ? 'ok'
      : check.state === 'mismatch' || otherwiseDanger
        ? 'danger'
        : 'neutral';
  return (
    <ToneBadge tone={tone} title={check.detail}>
      {check.label}
    </ToneBadge>
  );
}

function ScenarioControls({
  analysis,
  derived,
  onSelectScenario,
}: Pick<StaticTimingPanelProps, 'derived' | 'onSelectScenario'> & {
  analysis: StaticAnalysisImport & { scenario: NonNullable<StaticAnalysisImport['scenario']> };
}) {
  const { report, selection } = analysis.scenario;
  const contexts = scenarioContexts(report);
  const variants = scenarioVariants(report, selection.context).filter((v) => v !== '');
  const { provenance, buildCheck, selectionError } = derived;
  return (
    <>
      <div className="wcet-controls">
        <label className="wcet-field">
          Release · role · scenario
          <select
            id="scenario-context"
            className="select-input"
            value={selection.context}
            onChange={(event) =>
              onSelectScenario({ context: Number(event.target.value), variant: '' })
            }
          >
            {contexts.map((context, index) => (
              <option key={index} value={index}>
                {`${context.release} · ${context.role} · ${context.scenario}`}
              </option>
            ))}
          </select>
        </label>
        <label className="wcet-field">
          Variant
          <select
            id="scenario-variant"
            className="select-input"
            value={selection.variant}
            onChange={(event) => onSelectScenario({ ...selection, variant: event.target.value })}
          >
            <option value="">All variants</option>
            {variants.map((variant) => (
              <option key={variant} value={variant}>
                {variant}
              </option>
            ))}
          </select>
        </label>
        {buildCheck && <VerificationBadge check={buildCheck} />}
      </div>
      {provenance && (
        <p className="wcet-hint">
          {`Analysis clock ${provenance.clockHz.toLocaleString()} Hz (from report cpu_clock_hz) · config ${provenance.configSha256.slice(0, 12)}…`}
        </p>
      )}
      {buildCheck && <p className="wcet-hint">{buildCheck.detail}</p>}
      {selectionError && (
        <p className="wcet-alert" role="alert">
          {selectionError}
        </p>
      )}
    </>
  );
}

function SidecarControls({
  sidecarName,
  derived,
}: {
  sidecarName: string;
  derived: StaticTimingDerived;
}) {
  const { sidecarInEffect: sidecar, csvCheck, buildCheck } = derived;
  if (!sidecar) return null;
  const hooks = sidecar.includeProfilerHooks
    ? ' · includes profiler hooks'
    : ' · excludes profiler hooks';
  return (
    <>
      <p className="wcet-hint">
        {`Analysis clock ${sidecar.clockHz.toLocaleString()} Hz (from ${sidecarName}) · model ${sidecar.model || 'unknown'}${hooks}`}
      </p>
      <div className="wcet-controls">
        {csvCheck && <VerificationBadge check={csvCheck} otherwiseDanger />}
        {buildCheck && <VerificationBadge check={buildCheck} />}
      </div>
      {csvCheck?.state === 'mismatch' && (
        <p className="wcet-alert" role="alert">
          {csvCheck.detail}
        </p>
      )}
      {buildCheck && <p className="wcet-hint">{buildCheck.detail}</p>}
    </>
  );
}

export function StaticTimingPanel(props: StaticTimingPanelProps) {
  const { staticAnalysis: analysis, analysisSidecar, derived } = props;
  const scenario = analysis?.scenario;
  return (
    <section className="wcet-panel" aria-labelledby="wcet-title">
      <h2 id="wcet-title" className="wcet-panel__title">
        Static Timing Estimate vs. Measured Maximum
      </h2>
      <p className="wcet-panel__subtitle">{subtitle(analysis, props.isDemo)}</p>
      {analysis && (
        <>
          {scenario ? (
            <ScenarioControls
              analysis={{ ...analysis, scenario }}
              derived={derived}
              onSelectScenario={props.onSelectScenario}
            />
          ) : derived.sidecarInEffect ? (
            <SidecarControls sidecarName={analysisSidecar?.name ?? ''} derived={derived} />
          ) : (
            <label className="wcet-field">
              Analysis clock (Hz; or load the .analysis.json sidecar)
              <input
                id="analysis-clock"
                className="text-input"
                type="number"
                min={1}
                step={1}
                placeholder="e.g. 16000000"
                value={props.analysisClockText}
                onChange={(event) => props.onAnalysisClockTextChange(event.target.value)}
              />
            </label>
          )}
          <div className="wcet-controls">
            <label className="wcet-field">
              Marginal allowance (cycles; severity only, exceedance still reported)
              <input
                id="wcet-allowance"
                className="text-input"
                type="number"
                min={0}
                step={1}
                value={props.wcetAllowanceText}
                onChange={(event) => props.onWcetAllowanceTextChange(event.target.value)}
              />
            </label>
            <button type="button" className="btn" onClick={props.onClear}>
              Clear WCET
            </button>
          </div>
          <WcetComparisonTable
            rows={props.rows}
            frequency={props.frequency}
            analysisFrequency={derived.analysisClockHz}
            displayUnit={props.displayUnit}
          />
        </>
      )}
    </section>
  );
}
