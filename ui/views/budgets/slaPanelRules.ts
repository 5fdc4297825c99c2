// The budgets panel's decisions, apart from its drawing: the status counts, what a typed
// threshold, margin or table budget means.
import { isPositiveSafeInteger, type SlaRow, type SlaStatus } from './budgets';

export function slaStatusSummary(rows: readonly SlaRow[]): string {
  if (rows.length === 0) return 'No measurements loaded; budget status is unavailable.';
  const counts = new Map<SlaStatus, number>();
  for (const row of rows) counts.set(row.status, (counts.get(row.status) ?? 0) + 1);
  const count = (status: SlaStatus) => (counts.get(status) ?? 0).toLocaleString();
  return `${count('BREACH')} breach · ${count('AT RISK')} at risk · ${count('OK')} ok · ${count('NO BUDGET')} without budget`;
}

function typedNumber(text: string): number | null {
  if (text.trim() === '') return null;
  const value = Number(text);
  return Number.isFinite(value) ? value : null;
}

// A threshold from 1 to 100 percent, fractions allowed; anything else is no threshold.
export function parseAtRiskPercent(text: string): number | null {
  const value = typedNumber(text);
  return value !== null && value >= 1 && value <= 100 ? value : null;
}

// A margin from 0 to 1,000 percent; anything else is no margin.
export function parseMarginPercent(text: string): number | null {
  const value = typedNumber(text);
  return value !== null && value >= 0 && value <= 1000 ? value : null;
}

export type BudgetFieldCommit =
  | { kind: 'set'; cycles: number }
  | { kind: 'remove' }
  // Show the row's budget in the field again.
  | { kind: 'revert' };

// What leaving a row's budget field does with what it holds.
export function budgetFieldCommit(text: string, row: SlaRow): BudgetFieldCommit {
  if (text.trim() === '') return row.source === 'korvane' ? { kind: 'remove' } : { kind: 'revert' };
  const cycles = Number(text);
  return isPositiveSafeInteger(cycles) && cycles !== row.budget
    ? { kind: 'set', cycles }
    : { kind: 'revert' };
}
