// Execution budgets: the workbench's overrides by function name, their application to the
// records, and one budget row per function with its status. Budgets are a comparison aid only.
import type { BadgeTone } from '../../kit/badgeTone';
import type { DumpRecord } from '../../model';

// Function name -> budget in cycles (a positive safe integer). Keyed by name in a Map: C names
// such as `constructor` or `__proto__` would collide with a plain object's own keys.
export type BudgetOverrideMap = ReadonlyMap<string, number>;

export type SlaStatus = 'BREACH' | 'AT RISK' | 'OK' | 'NO BUDGET';

export interface SlaRow {
  functionName: string;
  budget: number | null;
  observedMax: number;
  firmwareBreaches: number;
  usedPercent: number | null;
  status: SlaStatus;
  source: 'korvane' | 'firmware' | null;
  headroom: number | null;
}

export const defaultAtRiskPercent = 90;

export function isPositiveSafeInteger(value: unknown): value is number {
  return typeof value === 'number' && Number.isSafeInteger(value) && value > 0;
}

export const slaBadgeTone: ReadonlyMap<SlaStatus, BadgeTone> = new Map([
  ['BREACH', 'danger'],
  ['AT RISK', 'warn'],
  ['OK', 'ok'],
  ['NO BUDGET', 'neutral'],
]);

export function applyBudgetOverrides(
  records: DumpRecord[],
  overrides: BudgetOverrideMap,
): DumpRecord[] {
  if (overrides.size === 0) return records;
  return records.map((record) => {
    const budget = overrides.get(record.functionName);
    return budget === undefined ? record : { ...record, budgetCycles: budget };
  });
}

interface FunctionGroup {
  firmwareBudget: number | null;
  observedMax: number;
  firmwareBreaches: number;
}

const statusRank: ReadonlyMap<SlaStatus, number> = new Map([
  ['BREACH', 0],
  ['AT RISK', 1],
  ['OK', 2],
  ['NO BUDGET', 3],
]);

const nameCollator = new Intl.Collator();

// Breaches first, then by the larger share of the budget used, then by name. The name order
// takes a collator, about a second for 65,535 distinct names on a busy machine, so all rows are
// built and sorted only while the budgets panel shows them.
function sortSlaRows(rows: readonly SlaRow[]): SlaRow[] {
  return [...rows].sort(
    (a, b) =>
      (statusRank.get(a.status) ?? 0) - (statusRank.get(b.status) ?? 0) ||
      (b.usedPercent ?? 0) - (a.usedPercent ?? 0) ||
      nameCollator.compare(a.functionName, b.functionName),
  );
}

// One budget row per function, in the panel's order.
export function computeSlaRows(
  records: readonly DumpRecord[],
  overrides: BudgetOverrideMap,
  atRiskPercent: number = defaultAtRiskPercent,
): SlaRow[] {
  return sortSlaRows(slaRowsByFunction(records, overrides, atRiskPercent));
}

// One budget row per function, in the order the functions first appear in the records.
function slaRowsByFunction(
  records: readonly DumpRecord[],
  overrides: BudgetOverrideMap,
  atRiskPercent: number = defaultAtRiskPercent,
): SlaRow[] {
  // Map iteration keeps the order of first appearance.
  const groups = new Map<string, FunctionGroup>();
  for (const record of records) {
    let group = groups.get(record.functionName);
    if (!group) {
      group = { firmwareBudget: null, observedMax: record.maxCycles, firmwareBreaches: 0 };
      groups.set(record.functionName, group);
    }
    if (record.maxCycles > group.observedMax) group.observedMax = record.maxCycles;
    group.firmwareBreaches += record.slaBreaches ?? 0;
    const budget = record.budgetCycles;
    if (
      isPositiveSafeInteger(budget) &&
      (group.firmwareBudget === null || budget < group.firmwareBudget)
    ) {
      group.firmwareBudget = budget;
    }
  }

  const rows: SlaRow[] = [];
  for (const [functionName, group] of groups) {
    const override = overrides.get(functionName);
    const budget = override ?? group.firmwareBudget;
    const source = override !== undefined ? 'korvane' : budget !== null ? 'firmware' : null;
    const { observedMax, firmwareBreaches } = group;
    const usedPercent = budget === null ? null : (observedMax / budget) * 100;
    let status: SlaStatus;
    if (budget === null) status = firmwareBreaches > 0 ? 'BREACH' : 'NO BUDGET';
    else if (observedMax > budget || firmwareBreaches > 0) status = 'BREACH';
    else status = (usedPercent ?? 0) >= atRiskPercent ? 'AT RISK' : 'OK';
    rows.push({
      functionName,
      budget,
      observedMax,
      firmwareBreaches,
      usedPercent,
      status,
      source,
      headroom: budget === null ? null : budget - observedMax,
    });
  }
  return rows;
}

// The breached functions' names in the panel's order. Only a function with a budget (the
// firmware's or an override) or with breaches the firmware counted can breach, so only their
// records are grouped: a snapshot without budgets costs one pass over its records.
export function breachedFunctionNames(
  records: readonly DumpRecord[],
  overrides: BudgetOverrideMap,
  atRiskPercent: number = defaultAtRiskPercent,
): string[] {
  const candidates = new Set<string>(overrides.keys());
  for (const record of records) {
    if (isPositiveSafeInteger(record.budgetCycles) || (record.slaBreaches ?? 0) > 0)
      candidates.add(record.functionName);
  }
  if (candidates.size === 0) return [];
  const rows = slaRowsByFunction(
    records.filter((record) => candidates.has(record.functionName)),
    overrides,
    atRiskPercent,
  );
  return sortSlaRows(rows.filter((row) => row.status === 'BREACH')).map((row) => row.functionName);
}
