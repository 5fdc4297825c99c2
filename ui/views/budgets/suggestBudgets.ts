// Budgets proposed from what was measured: each function's largest maximum plus a margin.
import type { DumpRecord } from '../../model';
import { isPositiveSafeInteger, type BudgetOverrideMap } from './budgets';

interface Measured {
  max: number;
  hasFirmwareBudget: boolean;
}

export function suggestBudgets(
  records: readonly DumpRecord[],
  overrides: BudgetOverrideMap,
  marginPercent: number,
  replace: boolean,
): Map<string, number> {
  const measured = new Map<string, Measured>();
  for (const record of records) {
    const entry = measured.get(record.functionName);
    const firmware = isPositiveSafeInteger(record.budgetCycles);
    if (entry) {
      if (record.maxCycles > entry.max) entry.max = record.maxCycles;
      entry.hasFirmwareBudget ||= firmware;
    } else {
      measured.set(record.functionName, { max: record.maxCycles, hasFirmwareBudget: firmware });
    }
  }
  const suggested = new Map(overrides);
  for (const [name, { max, hasFirmwareBudget }] of measured) {
    if (max <= 0) continue;
    if (!replace && (overrides.has(name) || hasFirmwareBudget)) continue;
    // The small subtraction keeps a whole result from rounding up by one where floating point
    // lands a hair above it: 125 plus 28.8 % is 161.00000000000003.
    const budget = Math.ceil((max * (100 + marginPercent)) / 100 - 1e-9);
    if (isPositiveSafeInteger(budget)) suggested.set(name, budget);
  }
  return suggested;
}
