// Filtering and sorting of the metrics table's rows, as index lists into the snapshot's records
// so that the sorted order is computed once per sort and each filter keystroke only scans it.
import type { DumpRecord } from '../../model';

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

// Each text's place in collation order; texts that compare equal share a place. Collating the
// distinct texts once is far cheaper than collating at every comparison of a large sort.
function collationRanks(texts: readonly string[]): Map<string, number> {
  const distinct = [...new Set(texts)].sort((a, b) => a.localeCompare(b));
  const ranks = new Map<string, number>();
  let rank = 0;
  distinct.forEach((text, i) => {
    if (i > 0 && (distinct[i - 1] ?? '').localeCompare(text) !== 0) rank++;
    ranks.set(text, rank);
  });
  return ranks;
}

function sortValues(records: readonly DumpRecord[], key: MetricSortKey): Float64Array {
  const values = new Float64Array(records.length);
  if (key === 'functionName' || key === 'callerName') {
    const ranks = collationRanks(records.map((record) => record[key]));
    records.forEach((record, i) => (values[i] = ranks.get(record[key]) ?? 0));
  } else {
    records.forEach((record, i) => (values[i] = record[key]));
  }
  return values;
}

// Record indices in sorted order. Array sort is stable, so equal keys keep snapshot order in
// either direction: descending reverses the comparison, never the result.
export function sortedRecordIndices(
  records: readonly DumpRecord[],
  key: MetricSortKey,
  direction: SortDirection,
): number[] {
  const values = sortValues(records, key);
  const indices = Array.from({ length: records.length }, (_, i) => i);
  if (direction === 'desc') indices.sort((i, j) => (values[j] ?? 0) - (values[i] ?? 0));
  else indices.sort((i, j) => (values[i] ?? 0) - (values[j] ?? 0));
  return indices;
}

// The texts a filter query is matched against, lower-cased, in one string: record i owns
// text[starts[i], starts[i + 1]). Fields end in a line feed, which a one-line query cannot hold,
// so a match never spans two fields.
export interface MetricSearchText {
  text: string;
  starts: Uint32Array;
}

export function metricSearchText(records: readonly DumpRecord[]): MetricSearchText {
  // Four fields a record, each followed by a line feed; the address as typed in code:
  // lower-case hexadecimal without leading zeros.
  const fields: string[] = new Array<string>(records.length * 4);
  records.forEach((record, i) => {
    fields[4 * i] = record.functionName;
    fields[4 * i + 1] = record.callerName;
    fields[4 * i + 2] = record.sourceLocation;
    fields[4 * i + 3] = `0x${(record.fnAddress >>> 0).toString(16)}`;
  });
  const joined = fields.join('\n') + '\n';
  let text = joined.toLowerCase();
  // Lower-casing can change a text's length (U+0130); then lower each field on its own.
  if (text.length !== joined.length) {
    for (let f = 0; f < fields.length; f++) fields[f] = (fields[f] ?? '').toLowerCase();
    text = fields.join('\n') + '\n';
  }
  const starts = new Uint32Array(records.length + 1);
  let offset = 0;
  for (let f = 0; f < fields.length; f++) {
    if (f % 4 === 0) starts[f / 4] = offset;
    offset += (fields[f] ?? '').length + 1;
  }
  starts[records.length] = offset;
  return { text, starts };
}

function recordAt(starts: Uint32Array, position: number): number {
  let low = 0;
  let high = starts.length - 2;
  while (low < high) {
    const mid = (low + high + 1) >> 1;
    if ((starts[mid] ?? 0) <= position) low = mid;
    else high = mid - 1;
  }
  return low;
}

// Keeps the indices whose record matches the trimmed, lower-cased query, in the given order.
// The search text is asked for only when there is a query.
export function filterRecordIndices(
  indices: readonly number[],
  searchText: () => MetricSearchText,
  filterText: string,
): readonly number[] {
  const query = filterText.trim().toLowerCase();
  if (query === '') return indices;
  const { text, starts } = searchText();
  const matches = new Uint8Array(starts.length - 1);
  let position = text.indexOf(query);
  while (position !== -1) {
    const record = recordAt(starts, position);
    matches[record] = 1;
    position = text.indexOf(query, starts[record + 1]);
  }
  return indices.filter((i) => matches[i] === 1);
}

// Computes a value on first use and keeps it.
export function lazily<T>(make: () => T): () => T {
  let value: { made: T } | null = null;
  return () => (value ??= { made: make() }).made;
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
