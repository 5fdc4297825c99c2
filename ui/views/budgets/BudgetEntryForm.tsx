import { useId, useState, type FormEvent } from 'react';

import { isPositiveSafeInteger } from './budgets';
import { formatBudgetEntry, parseBudgetEntry, type BudgetEntryUnit } from './budgetEntry';
import { budgetEntryHelp } from './budgetEntryHelp';

import './budgetEntryForm.css';

export interface BudgetEntryFormProps {
  // The budget in effect, or null for none.
  initialCycles: number | null;
  // The target clock in Hz; microsecond entry needs a positive safe integer.
  frequency: number;
  disabled?: boolean;
  onApply: (cycles: number) => void;
}

interface Entry {
  unit: BudgetEntryUnit;
  text: string;
  error: string;
}

function initialEntry(initialCycles: number | null): Entry {
  return { unit: 'cycles', text: initialCycles === null ? '' : String(initialCycles), error: '' };
}

// A budget typed in cycles or microseconds. A new budget in effect or a new clock starts the
// entry again from the budget in cycles.
export function BudgetEntryForm({
  initialCycles,
  frequency,
  disabled = false,
  onApply,
}: BudgetEntryFormProps) {
  const [entry, setEntry] = useState(() => initialEntry(initialCycles));
  const [shownFor, setShownFor] = useState({ initialCycles, frequency });
  if (shownFor.initialCycles !== initialCycles || shownFor.frequency !== frequency) {
    setShownFor({ initialCycles, frequency });
    setEntry(initialEntry(initialCycles));
  }
  const helpId = useId();
  const hasClock = isPositiveSafeInteger(frequency);
  const parsed = parseBudgetEntry(entry.text, entry.unit, frequency);

  const changeUnit = (unit: BudgetEntryUnit) => {
    const current = parseBudgetEntry(entry.text, entry.unit, frequency);
    setEntry(
      current.ok
        ? { unit, text: formatBudgetEntry(current.cycles, unit, frequency), error: '' }
        : { ...entry, error: current.error },
    );
  };

  const apply = (event: FormEvent) => {
    event.preventDefault();
    if (parsed.ok) {
      setEntry({ ...entry, error: '' });
      onApply(parsed.cycles);
    } else {
      setEntry({ ...entry, error: parsed.error });
    }
  };

  return (
    // The entry rules are our own: the browser's step and minimum checks would block Apply silently.
    <form className="budget-entry" noValidate onSubmit={apply}>
      <div className="budget-entry__fields">
        <input
          type="number"
          aria-label="Execution budget"
          aria-describedby={helpId}
          min={entry.unit === 'cycles' ? 1 : undefined}
          step={entry.unit === 'cycles' ? 1 : 'any'}
          value={entry.text}
          disabled={disabled}
          onChange={(event) => setEntry({ ...entry, text: event.target.value, error: '' })}
        />
        <select
          aria-label="Budget entry unit"
          value={entry.unit}
          disabled={disabled}
          onChange={(event) => changeUnit(event.target.value as BudgetEntryUnit)}
        >
          <option value="cycles">Cycles</option>
          <option value="us" disabled={!hasClock}>
            Microseconds (µs)
          </option>
        </select>
        <button type="submit" className="button" disabled={disabled}>
          Apply budget
        </button>
      </div>
      <p id={helpId} className="budget-entry__help muted">
        {budgetEntryHelp(parsed.ok ? parsed.cycles : null, frequency)}
      </p>
      {entry.error && (
        <p className="budget-entry__error" role="alert">
          {entry.error}
        </p>
      )}
    </form>
  );
}
