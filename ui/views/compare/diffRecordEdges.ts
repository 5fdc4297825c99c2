// Baseline and current snapshots edge by edge: a function at a caller, matched by the two names.
import type { DumpRecord } from '../../model';

export type EdgeStatus = 'UNCHANGED' | 'NEW' | 'REMOVED' | 'REGRESSED' | 'IMPROVED';

export interface EdgeDiff {
  key: string;
  fnAddress: number;
  callerSite: number;
  functionName: string;
  callerName: string;
  status: EdgeStatus;
  baseCalls: number;
  currCalls: number;
  deltaCalls: number;
  baseTotalCycles: number;
  currTotalCycles: number;
  deltaTotalCycles: number;
  pctTotalCycles: number;
  baseAvgCycles: number;
  currAvgCycles: number;
  deltaAvgCycles: number;
  pctAvgCycles: number;
  baseMaxCycles: number;
  currMaxCycles: number;
  deltaMaxCycles: number;
  pctMaxCycles: number;
}

export function edgeKey(record: DumpRecord): string {
  return `${record.functionName}::${record.callerName}`;
}

// Change against the base in percent; growth from nothing counts as 100 %.
export function percentChange(base: number, current: number): number {
  if (base > 0) return ((current - base) / base) * 100;
  return current > 0 ? 100 : 0;
}

// Later records of a key replace earlier ones; the Map keeps the order of first appearance.
function byKey(records: readonly DumpRecord[]): Map<string, DumpRecord> {
  const index = new Map<string, DumpRecord>();
  for (const record of records) index.set(edgeKey(record), record);
  return index;
}

function statusOf(
  base: DumpRecord | undefined,
  curr: DumpRecord | undefined,
  deltaAvg: number,
  deltaMax: number,
): EdgeStatus {
  if (!base) return 'NEW';
  if (!curr) return 'REMOVED';
  // A rise of either per-call figure is a regression, even when the other fell.
  if (deltaAvg > 0 || deltaMax > 0) return 'REGRESSED';
  if (deltaAvg < 0 || deltaMax < 0) return 'IMPROVED';
  return 'UNCHANGED';
}

function edgeDiff(key: string, base?: DumpRecord, curr?: DumpRecord): EdgeDiff {
  const either = curr ?? base;
  const baseCalls = base?.callCount ?? 0;
  const currCalls = curr?.callCount ?? 0;
  const baseTotalCycles = base?.totalCycles ?? 0;
  const currTotalCycles = curr?.totalCycles ?? 0;
  const baseAvgCycles = base?.avgCycles ?? 0;
  const currAvgCycles = curr?.avgCycles ?? 0;
  const baseMaxCycles = base?.maxCycles ?? 0;
  const currMaxCycles = curr?.maxCycles ?? 0;
  const deltaAvgCycles = currAvgCycles - baseAvgCycles;
  const deltaMaxCycles = currMaxCycles - baseMaxCycles;
  return {
    key,
    fnAddress: either?.fnAddress ?? 0,
    callerSite: either?.callerSite ?? 0,
    functionName: either?.functionName ?? 'unknown',
    callerName: either?.callerName ?? '<root>',
    status: statusOf(base, curr, deltaAvgCycles, deltaMaxCycles),
    baseCalls,
    currCalls,
    deltaCalls: currCalls - baseCalls,
    baseTotalCycles,
    currTotalCycles,
    deltaTotalCycles: currTotalCycles - baseTotalCycles,
    pctTotalCycles: percentChange(baseTotalCycles, currTotalCycles),
    baseAvgCycles,
    currAvgCycles,
    deltaAvgCycles,
    pctAvgCycles: percentChange(baseAvgCycles, currAvgCycles),
    baseMaxCycles,
    currMaxCycles,
    deltaMaxCycles,
    pctMaxCycles: percentChange(baseMaxCycles, currMaxCycles),
  };
}

export function diffRecordEdges(
  baseline: readonly DumpRecord[],
  current: readonly DumpRecord[],
): EdgeDiff[] {
  const baseIndex = byKey(baseline);
  const currIndex = byKey(current);
  const diffs: EdgeDiff[] = [];
  for (const [key, base] of baseIndex) diffs.push(edgeDiff(key, base, currIndex.get(key)));
  for (const [key, curr] of currIndex) {
    if (!baseIndex.has(key)) diffs.push(edgeDiff(key, undefined, curr));
  }
  // Sorting indices by a typed array of magnitudes avoids reading two objects per comparison;
  // ties keep the walk order. (A typed array's own sort with a comparator measured slower.)
  const magnitude = Float64Array.from(diffs, (d) => Math.abs(d.deltaTotalCycles));
  const order = Array.from(diffs.keys()).sort(
    (a, b) => (magnitude[b] as number) - (magnitude[a] as number) || a - b,
  );
  return order.map((i) => diffs[i] as EdgeDiff);
}
