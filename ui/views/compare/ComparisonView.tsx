import { useMemo, useRef, useState } from 'react';

import type { DisplayUnit, DumpParseResult } from '../../model';
import { addressName } from '../../model/profLayout';
import { compareSnapshots } from './comparisonResult';
import { CompatibilityNotes } from './CompatibilityNotes';
import { deltaCell, deltaFrequency, type DiffFormatting } from './diffCells';
import { DiffTable } from './DiffTable';
import { GateBanner } from './GateBanner';
import {
  defaultGateThresholdPercent,
  gateBanner,
  gateState,
  parseGateThreshold,
  summarizeGate,
} from './regressionGate';

import './comparisonView.css';

export interface ComparisonViewProps {
  baselineDump: DumpParseResult | null;
  currentDump: DumpParseResult | null;
  onImportBaselineFile: (file: File) => void;
  onPinCurrentAsBaseline?: () => void;
  displayUnit?: DisplayUnit;
}

// The acknowledged limitations hold for exactly this pair of snapshot objects.
interface Acknowledgement {
  baseline: DumpParseResult;
  current: DumpParseResult;
}

function useAcknowledgement(baseline: DumpParseResult | null, current: DumpParseResult | null) {
  const [acknowledgement, setAcknowledgement] = useState<Acknowledgement | null>(null);
  // A new baseline or current snapshot (a pin, a reload, new budgets) clears it for good.
  const stale =
    acknowledgement !== null &&
    (acknowledgement.baseline !== baseline || acknowledgement.current !== current);
  if (stale) setAcknowledgement(null);
  const acknowledge = (on: boolean) =>
    setAcknowledgement(on && baseline && current ? { baseline, current } : null);
  return [acknowledgement !== null && !stale, acknowledge] as const;
}

function Subtitle({
  baseline,
  current,
  netDelta,
}: {
  baseline: DumpParseResult | null;
  current: DumpParseResult | null;
  netDelta: string;
}) {
  if (!current) return <>Load or capture a PROF-BIN snapshot to compare against a baseline.</>;
  if (!baseline) {
    return (
      <>
        No baseline selected. Pin the current snapshot, then load or capture another run, or load a
        baseline .bin file.
      </>
    );
  }
  return (
    <>
      Baseline Session <code>{addressName(baseline.header.sessionId)}</code> → Current Session{' '}
      <code>{addressName(current.header.sessionId)}</code> | Net Workload Delta:{' '}
      <strong>{netDelta}</strong>
    </>
  );
}

export function ComparisonView({
  baselineDump,
  currentDump,
  onImportBaselineFile,
  onPinCurrentAsBaseline,
  displayUnit = 'cycles',
}: ComparisonViewProps) {
  const [thresholdText, setThresholdText] = useState(String(defaultGateThresholdPercent));
  const threshold = parseGateThreshold(thresholdText);
  const [acknowledged, acknowledge] = useAcknowledgement(baselineDump, currentDump);
  const chooser = useRef<HTMLInputElement>(null);

  const comparison = useMemo(
    () => (baselineDump && currentDump ? compareSnapshots(baselineDump, currentDump) : null),
    [baselineDump, currentDump],
  );
  const summary = useMemo(
    () => comparison && summarizeGate(comparison.diffs, threshold),
    [comparison, threshold],
  );
  const formatting: DiffFormatting = {
    unit: displayUnit,
    baseFrequency: baselineDump?.header.frequency ?? 0,
    currentFrequency: currentDump?.header.frequency ?? 0,
  };
  const netDelta = summary
    ? deltaCell(summary.netDelta, displayUnit, deltaFrequency(formatting)).text
    : '';

  return (
    <section className="view-panel comparison-view">
      <header className="view-panel__header">
        <div>
          <h2 className="view-panel__title">
            Differential Profile Comparison &amp; CI Regression Gate (Baseline vs Current)
          </h2>
          <p className="comparison-view__subtitle muted">
            <Subtitle baseline={baselineDump} current={currentDump} netDelta={netDelta} />
          </p>
        </div>
        <div className="comparison-view__controls">
          {comparison && (
            <label className="comparison-view__threshold">
              Per-call Avg / Max Gate (%)
              <input
                id="comparison-threshold"
                type="number"
                min={1}
                max={200}
                value={thresholdText}
                onChange={(event) => setThresholdText(event.target.value)}
              />
            </label>
          )}
          {currentDump && onPinCurrentAsBaseline && (
            <button
              type="button"
              className="button button--primary"
              title="Pin the current snapshot as the baseline for differential regression comparison"
              onClick={onPinCurrentAsBaseline}
            >
              Pin Current as Baseline
            </button>
          )}
          <button type="button" className="button" onClick={() => chooser.current?.click()}>
            Load Baseline .bin
          </button>
          <input
            ref={chooser}
            type="file"
            accept=".bin,.dump"
            hidden
            onChange={(event) => {
              const file = event.target.files?.[0];
              // Cleared so that choosing the same file again is a change too.
              event.target.value = '';
              if (file) onImportBaselineFile(file);
            }}
          />
        </div>
      </header>
      {comparison && summary && (
        <>
          <CompatibilityNotes
            comparison={comparison}
            acknowledged={acknowledged}
            onAcknowledge={acknowledge}
          />
          <GateBanner
            banner={gateBanner(
              gateState(comparison, summary, acknowledged),
              comparison,
              summary,
              threshold,
            )}
          />
          <DiffTable diffs={comparison.diffs} formatting={formatting} />
        </>
      )}
    </section>
  );
}
