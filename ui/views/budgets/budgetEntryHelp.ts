// The help line under the budget entry form: what the entry will apply, how microseconds are
// turned into cycles, and that the budget stays in the workbench.
import { formatCycles } from '../../model';
import { isPositiveSafeInteger } from './budgets';

export function budgetEntryHelp(cycles: number | null, frequency: number): string {
  const applies =
    cycles === null
      ? 'Enter a positive budget.'
      : `Will apply ${formatCycles(cycles, 'us', frequency)}.`;
  const rounding = isPositiveSafeInteger(frequency)
    ? 'Microsecond values round down to whole cycles.'
    : 'Target clock unknown; microsecond entry unavailable.';
  return `${applies} ${rounding} Korvane comparison only; does not program the target.`;
}
