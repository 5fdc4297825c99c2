import { useRef, useState } from 'react';

import type { DisplayUnit } from '../../model';
import { ConceptHelp } from '../../kit/ConceptHelp';
import { conceptHelpTexts } from '../../kit/conceptHelpTexts';
import type { SlaRow } from './budgets';
import { useRowWindow } from '../../kit/useRowWindow';
import { SlaBudgetRow } from './SlaBudgetRow';
import { parseAtRiskPercent, parseMarginPercent, slaStatusSummary } from './slaPanelRules';

import './slaBudgetsPanel.css';

// Every row has this height (the style sheet fixes it), so the window can be computed.
export const budgetsRowHeight = 52;

const replaceQuestion = 'Replace every budget with observed max + margin?';
const columns = [
  'Function',
  'Status',
  'Budget (cycles)',
  'Observed max',
  'Headroom',
  'Used',
  'Source',
] as const;

export interface SlaBudgetsPanelProps {
  rows: readonly SlaRow[];
  warnPercent: number;
  onWarnPercentChange: (percent: number) => void;
  // A number sets the function's budget, null removes the workbench's budget for it.
  onSetBudget: (functionName: string, cycles: number | null) => void;
  onSuggest: (marginPercent: number, replace: boolean) => void;
  onClearKorvane: () => void;
  hasKorvaneBudgets: boolean;
  isDemo: boolean;
  // The snapshot's clock in Hz; 0 without one.
  frequency: number;
  displayUnit: DisplayUnit;
  // Asks before every budget is replaced; the browser's confirmation unless a test stands in.
  confirm?: (question: string) => boolean;
}

// The threshold field keeps what is typed (a half-typed value is not yet a threshold) and
// starts again from the threshold whenever that changes elsewhere, e.g. from a workspace.
function useThresholdText(warnPercent: number) {
  const [text, setText] = useState(String(warnPercent));
  const [shownFor, setShownFor] = useState(warnPercent);
  if (shownFor !== warnPercent) {
    setShownFor(warnPercent);
    if (parseAtRiskPercent(text) !== warnPercent) setText(String(warnPercent));
  }
  return [text, setText] as const;
}

export function SlaBudgetsPanel({
  rows,
  warnPercent,
  onWarnPercentChange,
  onSetBudget,
  onSuggest,
  onClearKorvane,
  hasKorvaneBudgets,
  isDemo,
  frequency,
  displayUnit,
  confirm = (question) => window.confirm(question),
}: SlaBudgetsPanelProps) {
  const [thresholdText, setThresholdText] = useThresholdText(warnPercent);
  const [marginText, setMarginText] = useState('10');
  const margin = parseMarginPercent(marginText);
  const canSuggest = margin !== null && rows.length > 0;
  const regionRef = useRef<HTMLDivElement>(null);
  const { first, end } = useRowWindow(regionRef, rows.length, budgetsRowHeight);

  return (
    <section className="view-panel budgets-panel">
      <header>
        <h2 className="budgets-panel__title">
          SLA Timing Budgets <ConceptHelp label="SLA" text={conceptHelpTexts.sla} />
        </h2>
        <p className="budgets-panel__subtitle muted">
          Budgets apply per function name to the largest measured max across call sites and persist
          across captures. Korvane budgets override firmware-reported ones. They are not WCET bounds
          and do not guarantee the deadline.
          {isDemo && ' Demo data is simulated.'}
        </p>
      </header>
      <p className="budgets-panel__status" role="status">
        {slaStatusSummary(rows)}
      </p>
      <div className="budgets-panel__controls">
        <label className="budgets-panel__field">
          At-risk threshold (% of budget used)
          <input
            type="number"
            min={1}
            max={100}
            step={1}
            value={thresholdText}
            onChange={(event) => {
              setThresholdText(event.target.value);
              const percent = parseAtRiskPercent(event.target.value);
              if (percent !== null) onWarnPercentChange(percent);
            }}
          />
        </label>
        <label className="budgets-panel__field">
          Suggest budgets: observed max + margin (%)
          <input
            type="number"
            min={0}
            max={1000}
            step={1}
            value={marginText}
            onChange={(event) => setMarginText(event.target.value)}
          />
        </label>
        <button
          type="button"
          className="button"
          disabled={!canSuggest}
          onClick={() => margin !== null && onSuggest(margin, false)}
        >
          Fill missing budgets
        </button>
        <button
          type="button"
          className="button"
          disabled={!canSuggest}
          onClick={() => margin !== null && confirm(replaceQuestion) && onSuggest(margin, true)}
        >
          Replace all budgets
        </button>
        <button
          type="button"
          className="button"
          disabled={!hasKorvaneBudgets}
          onClick={onClearKorvane}
        >
          Clear Korvane budgets
        </button>
      </div>
      {rows.length === 0 ? (
        <p className="budgets-panel__empty muted">Load or capture a snapshot to set budgets.</p>
      ) : (
        <div
          ref={regionRef}
          className="budgets-panel__scroll"
          role="region"
          aria-label="SLA budgets table, scroll horizontally"
          tabIndex={0}
        >
          <table className="budgets-table" aria-rowcount={rows.length + 1}>
            <thead>
              <tr aria-rowindex={1}>
                {columns.map((label) => (
                  <th key={label} scope="col">
                    {label}
                  </th>
                ))}
              </tr>
            </thead>
            <tbody>
              {first > 0 && (
                <tr aria-hidden="true" style={{ height: first * budgetsRowHeight }}>
                  <td colSpan={columns.length} />
                </tr>
              )}
              {rows.slice(first, end).map((row, offset) => (
                <SlaBudgetRow
                  key={row.functionName}
                  row={row}
                  rowIndex={first + offset + 2}
                  frequency={frequency}
                  displayUnit={displayUnit}
                  onSetBudget={onSetBudget}
                />
              ))}
              {end < rows.length && (
                <tr aria-hidden="true" style={{ height: (rows.length - end) * budgetsRowHeight }}>
                  <td colSpan={columns.length} />
                </tr>
              )}
            </tbody>
          </table>
        </div>
      )}
    </section>
  );
}
