import { ToneBadge } from '../../kit/ToneBadge';
import { formatCycles, type DisplayUnit } from '../../model';
import { slaBadgeTone, type SlaRow } from './budgets';
import { budgetFieldCommit } from './slaPanelRules';

export interface SlaBudgetRowProps {
  row: SlaRow;
  rowIndex: number;
  frequency: number;
  displayUnit: DisplayUnit;
  onSetBudget: (functionName: string, cycles: number | null) => void;
}

export function SlaBudgetRow({
  row,
  rowIndex,
  frequency,
  displayUnit,
  onSetBudget,
}: SlaBudgetRowProps) {
  const cycles = (value: number) => formatCycles(value, displayUnit, frequency);
  const budgetText = row.budget === null ? '' : String(row.budget);
  return (
    <tr className="budgets-row" aria-rowindex={rowIndex}>
      <th scope="row" className="budgets-row__name" title={row.functionName}>
        {row.functionName}
      </th>
      <td>
        <ToneBadge tone={slaBadgeTone.get(row.status) ?? 'neutral'}>{row.status}</ToneBadge>
        {row.firmwareBreaches > 0 && ` (fw ${row.firmwareBreaches.toLocaleString()}x)`}
      </td>
      <td>
        <input
          // A new budget makes a new field, so that it shows the budget in effect.
          key={budgetText}
          type="number"
          className="budgets-row__field"
          min={1}
          step={1}
          placeholder="none"
          aria-label={`Budget for ${row.functionName}`}
          defaultValue={budgetText}
          onBlur={(event) => {
            const commit = budgetFieldCommit(event.currentTarget.value, row);
            if (commit.kind === 'set') onSetBudget(row.functionName, commit.cycles);
            else if (commit.kind === 'remove') onSetBudget(row.functionName, null);
            else event.currentTarget.value = budgetText;
          }}
        />
        {row.budget !== null && <div className="budgets-row__time muted">{cycles(row.budget)}</div>}
      </td>
      <td className="num">{cycles(row.observedMax)}</td>
      <td className="num">{row.headroom === null ? 'N/A' : cycles(row.headroom)}</td>
      <td className="num">{row.usedPercent === null ? 'N/A' : `${row.usedPercent.toFixed(1)}%`}</td>
      <td>{row.source ?? '—'}</td>
    </tr>
  );
}
