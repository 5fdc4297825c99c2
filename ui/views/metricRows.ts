// Filtering and sorting of the metrics table's rows, as index lists into the snapshot's records
// so that the sorted order is computed once per sort and each filter keystroke only scans it.
import type { DumpRecord } from '../model';

export type MetricSortKey =
  | 'functionName'
  | 'callerName'
  | 'callCount'
  | 'totalCycles'
  | 'avgCycles'
  | 'minCycles'
  | 'maxCycles'
  | 'p99Cycles'
  | 'jitterCycles';

export type SortDirection = 'asc' | 'desc';

const textCollator = new Intl.Collator();

// Record indices in sorted order. Array sort is stable, so equal keys keep snapshot order in
// either direction: descending reverses the comparison, never the result.
export function sortedRecordIndices(
  records: readonly DumpRecord[],
  key: MetricSortKey,
  direction: SortDirection,
): number[] {
  const indices = Array.from({ length: records.length }, (_, i) => i);
  const sign = direction === 'desc' ? -1 : 1;
  const values = records.map((record) => record[key]);
  indices.sort((i, j) => {
    const a = values[i];
    const b = values[j];
    const order =
      typeof a === 'string' && typeof b === 'string'
        ? textCollator.compare(a, b)
        : Number(a) - Number(b);
    return sign * order;
  });
  return indices;
}

// The texts a filter query is matched against, lower-cased once per snapshot.
export type MetricSearchIndex = readonly (readonly string[])[];

export function metricSearchIndex(records: readonly DumpRecord[]): MetricSearchIndex {
  return records.map((record) => [
    record.functionName.toLowerCase(),
    record.callerName.toLowerCase(),
    record.sourceLocation.toLowerCase(),
    // The address as typed in code: lower-case hexadecimal without leading zeros.
    `0x${(record.fnAddress >>> 0).toString(16)}`,
  ]);
}

export function filterRecordIndices(
  indices: readonly number[],
  index: MetricSearchIndex,
  filterText: string,
): readonly number[] {
  const query = filterText.trim().toLowerCase();
  if (query === '') return indices;
  return indices.filter((i) => index[i]?.some((text) => text.includes(query)));
}

export function totalCyclesOf(records: readonly DumpRecord[]): number {
  let total = 0;
  for (const record of records) total += record.totalCycles;
  return total;
}

// Percent of the whole snapshot's cycles, whatever the filter shows.
export function shareOfTotal(record: DumpRecord, grandTotal: number): number {
  return (record.totalCycles / (grandTotal === 0 ? 1 : grandTotal)) * 100;
}
