// Estimates of a record's median, 99th percentile and spread from its eight-bucket histogram
// of cycle counts. The arithmetic follows the native decoder operation for operation, so both
// sides give the same integers.

export interface HistogramBucketBounds {
  low: number;
  // Inclusive; null for the top bucket, which is open above (up to the record's maxCycles).
  high: number | null;
}

export const histogramBucketBounds: readonly HistogramBucketBounds[] = [
  { low: 0, high: 15 },
  { low: 16, high: 63 },
  { low: 64, high: 255 },
  { low: 256, high: 1023 },
  { low: 1024, high: 4095 },
  { low: 4096, high: 16383 },
  { low: 16384, high: 65535 },
  { low: 65536, high: null },
];

// The largest count a bucket can hold; a histogram holding it anywhere is unreliable.
export const saturatedBucketCount = 0xffff;

const maxUint32 = 4294967295;

// Nearest integer (halves away from zero), clamped to the unsigned 32-bit range.
function nearest(value: number): number {
  const r = Math.round(value);
  if (!(r > 0)) return 0;
  return r >= maxUint32 ? maxUint32 : r;
}

function countAt(buckets: readonly number[], index: number): number {
  return buckets[index] ?? 0;
}

function total(buckets: readonly number[]): number {
  let n = 0;
  for (let b = 0; b < bucketCount; b++) n += countAt(buckets, b);
  return n;
}

function isSaturated(buckets: readonly number[]): boolean {
  for (let b = 0; b < bucketCount; b++) {
    if (countAt(buckets, b) === saturatedBucketCount) return true;
  }
  return false;
}

// A bucket's range cut to what the record observed; the top bucket reaches maxCycles.
const bucketCount = histogramBucketBounds.length;
const bucketLow = histogramBucketBounds.map((b) => b.low);
const bucketHigh = histogramBucketBounds.map((b) => b.high ?? Infinity);

function observedLow(bucket: number, minCycles: number): number {
  return Math.max(bucketLow[bucket] ?? 0, minCycles);
}

function observedHigh(bucket: number, maxCycles: number): number {
  return Math.min(bucketHigh[bucket] ?? Infinity, maxCycles);
}

// Variance of a uniform distribution over the integers lo..hi.
function uniformVariance(lo: number, hi: number): number {
  const width = hi - lo + 1;
  return (width * width - 1) / 12;
}

export function estimatePercentileCycles(
  buckets: readonly number[],
  minCycles: number,
  maxCycles: number,
  percent: number,
): number {
  if (maxCycles <= minCycles) return minCycles;
  const q = Number.isFinite(percent) ? Math.min(Math.max(percent, 0), 100) / 100 : 0;
  const n = total(buckets);
  if (n === 0) return minCycles;
  if (isSaturated(buckets)) return nearest(minCycles + q * (maxCycles - minCycles));
  const target = q * n;
  let below = 0;
  let value = minCycles;
  for (let b = 0; b < bucketCount; b++) {
    const k = countAt(buckets, b);
    if (k === 0) continue;
    if (below + k >= target) {
      const lo = observedLow(b, minCycles);
      const hi = observedHigh(b, maxCycles);
      const width = hi < lo ? 0 : hi - lo;
      const fraction = Math.min(Math.max((target - below) / k, 0), 1);
      value = nearest(lo + fraction * width);
      break;
    }
    below += k;
  }
  return Math.min(Math.max(value, minCycles), maxCycles);
}

export function estimateStddevCycles(
  buckets: readonly number[],
  minCycles: number,
  maxCycles: number,
  avgCycles: number,
): number {
  const n = total(buckets);
  if (maxCycles <= minCycles || n < 2) return 0;
  // The spread of a uniform distribution over the observed range.
  const fallback = nearest(Math.sqrt(uniformVariance(minCycles, maxCycles)));
  if (
    isSaturated(buckets) ||
    !Number.isFinite(avgCycles) ||
    avgCycles < minCycles ||
    avgCycles > maxCycles
  ) {
    return fallback;
  }
  const parts: { count: number; mid: number; inner: number }[] = [];
  let weighted = 0;
  for (let b = 0; b < bucketCount; b++) {
    const count = countAt(buckets, b);
    if (count === 0) continue;
    const lo = observedLow(b, minCycles);
    const hi = observedHigh(b, maxCycles);
    if (hi < lo) return fallback;
    const mid = (lo + hi) / 2;
    weighted += count * mid;
    parts.push({ count, mid, inner: uniformVariance(lo, hi) });
  }
  const mean = weighted / n;
  let sum = 0;
  for (const p of parts) {
    const d = p.mid - mean;
    sum += p.count * (d * d + p.inner);
  }
  return nearest(Math.sqrt(sum / n));
}
