// What the metrics table's drawn cells show: the latency sparkline and the budget badge.
import { formatCycles, type DisplayUnit, type DumpRecord } from '../../model';

export interface SparkBar {
  heightPercent: number;
  active: boolean;
}

export function sparklineBars(buckets: readonly number[]): SparkBar[] {
  let largest = 1;
  for (let b = 0; b < 8; b++) largest = Math.max(largest, buckets[b] ?? 0);
  return Array.from({ length: 8 }, (_, b) => {
    const count = buckets[b] ?? 0;
    // An occupied bucket stays visible however small it is beside the largest.
    return count > 0
      ? { heightPercent: Math.max(18, Math.round((count / largest) * 100)), active: true }
      : { heightPercent: 6, active: false };
  });
}

export interface BudgetBadge {
  text: string;
  tone: 'danger' | 'ok' | 'neutral';
}

export function budgetBadge(record: DumpRecord, unit: DisplayUnit, frequency: number): BudgetBadge {
  const budget = record.budgetCycles ?? 0;
  const firmware = record.slaBreaches ?? 0;
  if (firmware > 0 || (budget !== 0 && record.maxCycles > budget)) {
    const limit = formatCycles(budget !== 0 ? budget : record.maxCycles, unit, frequency);
    return { text: `BREACH (${firmware > 0 ? firmware : 1}x > ${limit})`, tone: 'danger' };
  }
  if (budget !== 0) return { text: `OK ≤${formatCycles(budget, unit, frequency)}`, tone: 'ok' };
  return { text: 'NO BUDGET', tone: 'neutral' };
}
