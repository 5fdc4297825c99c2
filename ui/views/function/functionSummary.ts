// What the inspector says about a function as a whole: its budget over every record with its
// name, the badge and the budget feedback. The records already carry the workbench's overrides
// as `budgetCycles`, so the budget row is computed without overrides.
import { formatCycles, type DisplayUnit, type DumpRecord } from '../../model';
import { computeSlaRows } from '../budgets/budgets';
import { startingBudget } from './startingBudget';

export type FunctionBadge = 'SLA BREACH' | 'WITHIN BUDGET' | 'NO BUDGET' | 'NO MEASUREMENT';

export interface FunctionSummary {
  budget: number | null;
  // The largest maximum over every record with the function's name.
  observedMax: number;
  firmwareBreaches: number;
  // Some record with the function's name has calls.
  measured: boolean;
  badge: FunctionBadge;
  // What the budget form starts with: the budget, else the observed maximum plus 10 %.
  entryCycles: number;
}

export function functionSummary(
  record: DumpRecord,
  records: readonly DumpRecord[],
): FunctionSummary {
  const named = records.filter((r) => r.functionName === record.functionName);
  const row = computeSlaRows(named, new Map())[0];
  const budget = row?.budget ?? null;
  const observedMax = row?.observedMax ?? record.maxCycles;
  const measured = named.some((r) => r.callCount > 0);
  let badge: FunctionBadge;
  if (row?.status === 'BREACH') badge = 'SLA BREACH';
  else if (!measured) badge = 'NO MEASUREMENT';
  else badge = budget === null ? 'NO BUDGET' : 'WITHIN BUDGET';
  return {
    budget,
    observedMax,
    firmwareBreaches: row?.firmwareBreaches ?? 0,
    measured,
    badge,
    entryCycles: budget ?? startingBudget(observedMax),
  };
}

export const badgeTone: ReadonlyMap<FunctionBadge, 'danger' | 'ok' | 'neutral'> = new Map([
  ['SLA BREACH', 'danger'],
  ['WITHIN BUDGET', 'ok'],
  ['NO BUDGET', 'neutral'],
  ['NO MEASUREMENT', 'neutral'],
] as const);

export interface BudgetFeedback {
  tone: 'dim' | 'danger' | 'success';
  // Breach and headroom lines lead with an icon.
  icon: 'warning' | 'check' | null;
  text: string;
}

export function budgetFeedback(
  summary: FunctionSummary,
  unit: DisplayUnit,
  frequency: number,
): BudgetFeedback {
  const { budget, observedMax, measured } = summary;
  const cycles = (value: number) => formatCycles(value, unit, frequency);
  if (!measured)
    return {
      tone: 'dim',
      icon: null,
      text: 'No measured calls; budget utilization is unavailable.',
    };
  if (budget === null)
    return {
      tone: 'dim',
      icon: null,
      text: 'No budget configured. Set a cycle budget to compare with the observed maximum.',
    };
  if (observedMax > budget) {
    const excess = observedMax - budget;
    const percent = ((excess / budget) * 100).toFixed(1);
    return {
      tone: 'danger',
      icon: 'warning',
      text: `Breach: Max ${cycles(observedMax)} exceeds budget by ${cycles(excess)} (+${percent}%)`,
    };
  }
  return {
    tone: 'success',
    icon: 'check',
    text: `Observed headroom: ${cycles(budget - observedMax)} margin`,
  };
}

export function firmwareBreachLine(summary: FunctionSummary): string | null {
  return summary.firmwareBreaches > 0
    ? `Firmware reported ${summary.firmwareBreaches.toLocaleString()} SLA breach(es); observed headroom does not clear these alarms.`
    : null;
}
