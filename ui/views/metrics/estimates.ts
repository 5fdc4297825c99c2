// Whether a histogram-based estimate may be shown at all. The estimate's own value is never
// inspected: a record without enough bucket observations has no estimate, whatever it holds.
import { formatCycles, type DisplayUnit, type DumpRecord } from '../../model';

export type EstimateField = 'stddevCycles' | 'p50Cycles' | 'p99Cycles';

export function hasHistogramEstimate(record: DumpRecord, field: EstimateField): boolean {
  if (!(record.callCount > 0)) return false;
  let observations = 0;
  for (let b = 0; b < 8; b++) observations += record.buckets[b] ?? 0;
  // A spread needs two observations; a percentile can sit inside a single one.
  return observations >= (field === 'stddevCycles' ? 2 : 1);
}

export function formatEstimate(
  record: DumpRecord,
  field: EstimateField,
  unit: DisplayUnit,
  frequency: number,
): string {
  return hasHistogramEstimate(record, field)
    ? formatCycles(record[field], unit, frequency)
    : 'unavailable';
}
