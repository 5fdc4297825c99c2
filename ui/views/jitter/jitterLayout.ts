// Positions and texts of the jitter view, kept apart from the component so they can be checked
// case by case. Positions are percentages of a track shared by every row.
import { formatBucketLabel, formatCycles, type DisplayUnit, type DumpRecord } from '../../model';
import { formatEstimate, hasHistogramEstimate, type EstimateField } from '../metrics/estimates';

export interface Span {
  left: number;
  width: number;
}

export interface BoxPlot {
  whisker: Span;
  sigma: (Span & { title: string }) | null;
  p50: { left: number; title: string } | null;
  p99: { left: number; title: string } | null;
}

export interface BucketColumn {
  label: string;
  count: number;
  heightPercent: number;
  share: string;
  tableShare: string;
}

// The common scale: the longest observed call, never 0 so that positions stay finite.
export function jitterScale(records: readonly DumpRecord[]): number {
  let scale = 1;
  for (const r of records) if (r.maxCycles > scale) scale = r.maxCycles;
  return scale;
}

export function isSameRecord(a: DumpRecord, b: DumpRecord): boolean {
  return a.fnAddress === b.fnAddress && a.callerSite === b.callerSite;
}

export function shownJitterRecord(
  records: readonly DumpRecord[],
  selected: DumpRecord | null,
): DumpRecord | null {
  return selected ?? records[0] ?? null;
}

export function estimateText(
  record: DumpRecord,
  field: EstimateField,
  unit: DisplayUnit,
  frequency: number,
): string {
  return record.callCount === 0 ? 'unavailable' : formatEstimate(record, field, unit, frequency);
}

export function boxPlot(
  record: DumpRecord,
  scale: number,
  unit: DisplayUnit,
  frequency: number,
): BoxPlot {
  const at = (cycles: number) => (cycles / scale) * 100;
  const text = (cycles: number) => formatCycles(cycles, unit, frequency);
  const shows = (field: EstimateField) =>
    record.callCount > 0 && hasHistogramEstimate(record, field);
  const low = Math.max(record.minCycles, record.avgCycles - record.stddevCycles);
  const high = Math.min(record.maxCycles, record.avgCycles + record.stddevCycles);
  return {
    whisker: {
      left: at(record.minCycles),
      width: Math.max(0.8, at(record.maxCycles - record.minCycles)),
    },
    sigma: shows('stddevCycles')
      ? {
          left: at(low),
          width: Math.max(1.2, at(high - low)),
          title: `Approximate Avg ± σ: ${text(low)} .. ${text(high)}`,
        }
      : null,
    p50: shows('p50Cycles')
      ? { left: at(record.p50Cycles), title: `p50 estimate: ${text(record.p50Cycles)}` }
      : null,
    p99: shows('p99Cycles')
      ? { left: at(record.p99Cycles), title: `p99 estimate: ${text(record.p99Cycles)}` }
      : null,
  };
}

export function hasBucketSamples(record: DumpRecord): boolean {
  for (let b = 0; b < 8; b++) if ((record.buckets[b] ?? 0) > 0) return true;
  return false;
}

export function emptyHistogramHint(record: DumpRecord): string {
  return record.callCount > 0
    ? 'Histogram samples are unavailable; percentile and spread estimates cannot be calculated.'
    : 'No calls were recorded for this function.';
}

export function bucketColumns(
  record: DumpRecord,
  unit: DisplayUnit,
  frequency: number,
): BucketColumn[] {
  const counts = Array.from({ length: 8 }, (_, b) => record.buckets[b] ?? 0);
  const largest = Math.max(1, ...counts);
  const calls = record.callCount;
  return counts.map((count, b) => {
    const percent = `${((count / calls) * 100).toFixed(1)}%`;
    return {
      label: formatBucketLabel(b, unit, frequency),
      count,
      heightPercent: Math.max(4, (count / largest) * 100),
      share: calls > 0 ? percent : 'unavailable',
      tableShare: count === 0 ? '-' : calls > 0 ? percent : 'unavailable',
    };
  });
}

export function hexAddress(address: number): string {
  return `0x${(address >>> 0).toString(16).toUpperCase().padStart(8, '0')}`;
}
