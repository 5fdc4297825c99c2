import { CircleCheck, Clock, Cpu, Gauge, TriangleAlert, Zap } from 'lucide-react';
import { useMemo, useState, type ReactNode } from 'react';

import {
  formatCycles,
  formatCyclesAsTime,
  type DisplayUnit,
  type DumpParseResult,
} from '../../model';
import { addressName } from '../../model/profLayout';
import { ConceptHelp } from '../../kit/ConceptHelp';
import { conceptHelpTexts } from '../../kit/conceptHelpTexts';
import { captureKpis } from './captureKpis';
import { formatEstimate } from './estimates';

import './captureKpiRibbon.css';

interface KpiCardProps {
  title: string;
  tooltip: string;
  helpLabel: string;
  helpText: string;
  icon: ReactNode;
  value: ReactNode;
  valueClass?: string;
  children: ReactNode;
}

function KpiCard({
  title,
  tooltip,
  helpLabel,
  helpText,
  icon,
  value,
  valueClass,
  children,
}: KpiCardProps) {
  return (
    <div className="kpi-card" title={tooltip}>
      <div className="kpi-card__title">
        <span>{title}</span>
        <ConceptHelp label={helpLabel} text={helpText} />
        <span className="kpi-card__icon">{icon}</span>
      </div>
      <div className={`kpi-card__value ${valueClass ?? ''}`}>{value}</div>
      <div className="kpi-card__details">{children}</div>
    </div>
  );
}

function grouped(value: number): string {
  return value.toLocaleString();
}

export function CaptureKpiRibbon({
  dump,
  displayUnit = 'cycles',
  budgetBreaches = 0,
}: {
  dump: DumpParseResult;
  displayUnit?: DisplayUnit;
  budgetBreaches?: number;
}) {
  const [expanded, setExpanded] = useState(false);
  const kpis = useMemo(() => captureKpis(dump, budgetBreaches), [dump, budgetBreaches]);
  const { header, records, crcValid } = dump;
  const frequency = header.frequency;
  const cycles = (value: number) => formatCycles(value, displayUnit, frequency);
  const { hotspot, jitterLeader } = kpis;
  const overhead = kpis.probeOverheadPercent;
  const healthy = kpis.breachTotal === 0 && kpis.captureErrors === 0 && crcValid;

  let slaValue: ReactNode;
  let slaClass: string;
  if (kpis.breachTotal > 0) {
    slaClass = 'kpi-danger';
    // Each count stays on one line with its word: a narrow card breaks after the dot.
    slaValue =
      budgetBreaches > 0 ? (
        <>
          <span className="kpi-phrase">{`${grouped(budgetBreaches)} over budget`}</span>
          {kpis.firmwareBreaches > 0 && (
            <>
              {' · '}
              <span className="kpi-phrase">{`${grouped(kpis.firmwareBreaches)} firmware`}</span>
            </>
          )}
        </>
      ) : (
        `${grouped(kpis.firmwareBreaches)} SLA Breaches`
      );
  } else if (kpis.budgetedEdges === 0) {
    slaClass = 'kpi-dim';
    slaValue = 'SLA not evaluated';
  } else {
    slaClass = 'kpi-success';
    slaValue =
      kpis.budgetedEdges === records.length
        ? 'Within configured budgets'
        : `${grouped(kpis.budgetedEdges)}/${grouped(records.length)} edges budgeted`;
  }

  const counters = `drops ${header.droppedFunctions} · stack ${header.stackOverflows} · unmatched ${header.unmatchedExits} · stale ${header.staleFrames} · contexts ${header.contextOverflows}`;

  return (
    <section
      className={expanded ? 'kpi-ribbon' : 'kpi-ribbon kpi-compact'}
      aria-label="Capture summary"
    >
      <button
        type="button"
        className="button button--small kpi-ribbon__toggle"
        aria-expanded={expanded}
        aria-controls="capture-kpis"
        onClick={() => setExpanded((e) => !e)}
      >
        {expanded ? 'Compact summary' : 'Capture details'}
      </button>

      {header.crashInfo && (
        <div className="kpi-crash" role="alert">
          <TriangleAlert size={16} aria-hidden="true" />
          <span>
            <strong>CRASH DUMP RECOVERED ({header.crashInfo.reasonName})</strong>
            {` — Fault Timestamp: ${grouped(header.crashInfo.timestamp)} ticks | Payload: ${header.crashInfo.payloadLen} bytes | Header CRC32: 0x${(header.crashInfo.headerCrc32 >>> 0).toString(16).toUpperCase()}`}
          </span>
        </div>
      )}

      <div className="kpi-grid" id="capture-kpis">
        <KpiCard
          title="TARGET CORE & CALIBRATION"
          tooltip="Target clock and calibrated profiling overhead. Use the help icon for details."
          helpLabel="target calibration"
          helpText="The target clock converts cycles to elapsed time. Probe values are calibrated instrumentation costs; the overhead percentage estimates probe cost relative to measured work, not CPU utilization."
          icon={<Cpu size={16} className="kpi-icon-blue" aria-hidden="true" />}
          value={kpis.clockMhz === null ? 'Clock unknown' : `${kpis.clockMhz.toFixed(1)} MHz`}
        >
          <div className="kpi-meta">
            <span>
              Mode: <strong>{header.timeModeName.toUpperCase()}</strong>
            </span>
            <span>Probe: {`${header.probeOverhead}c / ${header.nestedOverhead}c`}</span>
          </div>
          <div className="kpi-bar">
            <div
              className="kpi-bar__fill"
              style={{ width: `${Math.min(100, Math.max(8, overhead * 20))}%` }}
            />
          </div>
          <div className="kpi-subtext">
            Session <code>{addressName(header.sessionId)}</code>
            {` · Probe Overhead ${overhead < 0.01 ? '<0.01%' : `${overhead.toFixed(2)}%`}`}
          </div>
        </KpiCard>

        <KpiCard
          title="CUMULATIVE TELEMETRY"
          tooltip="Total measured self cycles and calls, not elapsed capture duration or CPU load."
          helpLabel="cumulative telemetry"
          helpText="Sum of measured self cycles and calls across recorded caller edges. Active time converts that cycle total using the target clock; it is not the wall-clock capture duration or CPU load."
          icon={<Clock size={16} className="kpi-icon-purple" aria-hidden="true" />}
          value={cycles(kpis.totalCycles)}
        >
          <div className="kpi-meta">
            <span>
              Active Time:{' '}
              {frequency > 0
                ? formatCyclesAsTime(
                    kpis.totalCycles,
                    displayUnit === 'ms' ? 'ms' : 'us',
                    frequency,
                  )
                : 'time unavailable'}
            </span>
            <span>Calls: {grouped(kpis.totalCalls)}</span>
          </div>
          <div className="kpi-subtext">
            {`${grouped(records.length)} instrumented edges across target call graph`}
          </div>
        </KpiCard>

        <KpiCard
          title="OBSERVED MAX & ESTIMATED SPREAD"
          tooltip="Largest observed execution time and approximate histogram spread. These are not proven WCET or exact variance."
          helpLabel="observed max and estimated spread"
          helpText={`${conceptHelpTexts.wcet} ${conceptHelpTexts.welford}`}
          icon={<Zap size={16} className="kpi-icon-amber" aria-hidden="true" />}
          value={hotspot ? cycles(hotspot.maxCycles) : '0'}
        >
          <div className="kpi-meta">
            <span>Hotspot: {hotspot ? hotspot.functionName : '-'}</span>
            <span>
              Max Jitter: <strong>+{jitterLeader ? cycles(jitterLeader.jitterCycles) : '0'}</strong>
              {` (estimated σ: ${
                jitterLeader
                  ? formatEstimate(jitterLeader, 'stddevCycles', displayUnit, frequency)
                  : 'unavailable'
              })`}
            </span>
          </div>
          <div className="kpi-subtext">
            {`p99 estimate: ${hotspot ? formatEstimate(hotspot, 'p99Cycles', displayUnit, frequency) : 'unavailable'}`}
            <ConceptHelp label="p99" text={conceptHelpTexts.percentile} />
          </div>
        </KpiCard>

        <KpiCard
          title="INTEGRITY & SLA GUARDRAILS"
          tooltip="SLA means timing budget. Breaches indicate observed overruns; CRC and overflow counters warn about capture integrity."
          helpLabel="integrity and SLA"
          helpText={`${conceptHelpTexts.sla} CRC-32 checks capture integrity; drops and overflows warn that profiling data may be incomplete.`}
          icon={
            healthy ? (
              <CircleCheck size={16} className="kpi-icon-green" aria-hidden="true" />
            ) : (
              <Gauge size={16} className="kpi-icon-red" aria-hidden="true" />
            )
          }
          value={slaValue}
          valueClass={slaClass}
        >
          {kpis.captureErrors > 0 && (
            <div className="kpi-alert">{`Capture errors: ${kpis.captureErrors} · ${counters}`}</div>
          )}
          {!crcValid && (
            <div className="kpi-alert">
              CRC failed or unavailable. Capture integrity is not verified.
            </div>
          )}
          <div className="kpi-meta">
            <span>
              CRC-32:{' '}
              <strong>{`${addressName(dump.trailerCrc32)} (${crcValid ? 'VALID' : 'BYPASSED'})`}</strong>
            </span>
            <span className={kpis.captureErrors > 0 ? 'kpi-danger' : undefined}>
              Capture errors: <strong>{kpis.captureErrors}</strong>
            </span>
          </div>
          <div className="kpi-subtext">{counters.charAt(0).toUpperCase() + counters.slice(1)}</div>
          <div className="kpi-subtext">
            {header.extMetadata
              ? `Git: ${Array.from(header.extMetadata.gitCommit).slice(0, 10).join('')} · ${header.extMetadata.compilerFlags}`
              : `PROF-BIN v${header.version} binary telemetry verified`}
          </div>
        </KpiCard>
      </div>
    </section>
  );
}
