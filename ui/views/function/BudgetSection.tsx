import { CircleCheck, SlidersHorizontal, TriangleAlert } from 'lucide-react';
import { useState } from 'react';

import type { DisplayUnit, DumpRecord } from '../../model';
import { ConceptHelp } from '../../kit/ConceptHelp';
import { conceptHelpTexts } from '../../kit/conceptHelpTexts';
import { BudgetEntryForm } from '../budgets/BudgetEntryForm';
import { TimingGauge } from '../budgets/TimingGauge';
import { budgetFeedback, firmwareBreachLine, type FunctionSummary } from './functionSummary';
import { Icon } from './Icon';

export interface BudgetSectionProps {
  record: DumpRecord;
  summary: FunctionSummary;
  frequency: number;
  displayUnit: DisplayUnit;
  onUpdateBudget?: (fnAddress: number, cycles: number) => void;
}

export function BudgetSection({
  record,
  summary,
  frequency,
  displayUnit,
  onUpdateBudget,
}: BudgetSectionProps) {
  // The form's starting value is fixed until the function, its budget or the clock changes: a
  // live capture raising the observed maximum must not wipe what the user is typing.
  const startKey = `${record.fnAddress}\n${record.functionName}\n${summary.budget}\n${frequency}`;
  const [start, setStart] = useState({ key: startKey, cycles: summary.entryCycles });
  if (start.key !== startKey) setStart({ key: startKey, cycles: summary.entryCycles });
  const feedback = budgetFeedback(summary, displayUnit, frequency);
  const firmwareLine = firmwareBreachLine(summary);

  return (
    <section className="fn-drawer__section">
      <h3 className="fn-drawer__section-title">
        <Icon icon={SlidersHorizontal} size={14} /> Runtime SLA Timing Budget Guardrail{' '}
        <ConceptHelp label="SLA" text={conceptHelpTexts.sla} />
      </h3>
      <div className="fn-budget">
        <BudgetEntryForm
          key={`${record.fnAddress}\n${record.functionName}`}
          initialCycles={start.cycles}
          frequency={frequency}
          disabled={!onUpdateBudget}
          onApply={(cycles) => onUpdateBudget?.(record.fnAddress, cycles)}
        />
        {summary.budget !== null && summary.measured && (
          <TimingGauge
            measured={summary.observedMax}
            limit={summary.budget}
            label="Runtime SLA budget"
            frequency={frequency}
            displayUnit={displayUnit}
          />
        )}
        <p className={`fn-feedback fn-feedback--${feedback.tone}`}>
          {feedback.icon === 'warning' && <Icon icon={TriangleAlert} />}
          {feedback.icon === 'check' && <Icon icon={CircleCheck} />}
          {feedback.icon ? ` ${feedback.text}` : feedback.text}
        </p>
        {firmwareLine && <p className="fn-feedback fn-feedback--danger">{firmwareLine}</p>}
        <p className="fn-drawer__note">
          Observed maximum across all call sites of this function; neither an SLA budget nor a
          static estimate proves a WCET bound.
        </p>
      </div>
    </section>
  );
}
