// Cycle counts, times and histogram bucket labels as every view shows them. Grouping and the
// decimal sign follow the default locale; the fixed-decimal forms always use a point.
import type { DisplayUnit } from './types';

export interface LatencyBucketLabel {
  label: string;
  min: number;
  // Inclusive; null for the open top bucket.
  max: number | null;
}

export const latencyBucketLabels: readonly LatencyBucketLabel[] = [
  { label: '0..15c', min: 0, max: 15 },
  { label: '16..63c', min: 16, max: 63 },
  { label: '64..255c', min: 64, max: 255 },
  { label: '256..1Kc', min: 256, max: 1023 },
  { label: '1K..4Kc', min: 1024, max: 4095 },
  { label: '4K..16Kc', min: 4096, max: 16383 },
  { label: '16K..64Kc', min: 16384, max: 65535 },
  { label: '≥64Kc', min: 65536, max: null },
];

let integerFormat: Intl.NumberFormat | undefined;
let oneDecimalFormat: Intl.NumberFormat | undefined;

// An integer with the default locale's digit grouping.
export function groupedInteger(value: number): string {
  integerFormat ??= new Intl.NumberFormat(undefined, {
    maximumFractionDigits: 0,
  });
  return integerFormat.format(value);
}

function groupedOneDecimal(value: number): string {
  oneDecimalFormat ??= new Intl.NumberFormat(undefined, {
    maximumFractionDigits: 1,
  });
  return oneDecimalFormat.format(value);
}

// Nearest integer, halves upwards; `+ 0` turns -0 into 0 so that it never shows a sign.
function wholeCycles(cycles: number): number {
  return Math.round(cycles) + 0;
}

function hasClock(frequency: number): boolean {
  return Number.isFinite(frequency) && frequency > 0;
}

function cyclesText(cycles: number): string {
  return `${groupedInteger(wholeCycles(cycles))} c`;
}

export function formatCycles(cycles: number, unit: DisplayUnit, frequency: number): string {
  if (unit === 'cycles') return cyclesText(cycles);
  if (!hasClock(frequency)) return `${cyclesText(cycles)} (time unavailable)`;
  return formatCyclesAsTime(cycles, unit, frequency);
}

// Callers pass only a positive frequency.
export function formatCyclesAsTime(cycles: number, unit: DisplayUnit, frequency: number): string {
  if (unit === 'cycles') return cyclesText(cycles);
  const perMicrosecond = frequency / 1_000_000;
  const whole = wholeCycles(cycles);
  if (unit === 'us') {
    const us = whole / perMicrosecond;
    return `${us >= 1000 ? groupedOneDecimal(us) : us.toFixed(2)} µs`;
  }
  const ms = whole / (perMicrosecond * 1000);
  return `${ms >= 100 ? groupedOneDecimal(ms) : ms.toFixed(3)} ms`;
}

export function formatBucketLabel(index: number, unit: DisplayUnit, frequency: number): string {
  const entry = latencyBucketLabels[index];
  if (!entry) return `B${index}`;
  if (unit === 'cycles') return entry.label;
  if (!hasClock(frequency)) return `${entry.label} (time unavailable)`;
  const timeUnit: DisplayUnit = unit === 'ms' ? 'ms' : 'us';
  const low = formatCyclesAsTime(entry.min, timeUnit, frequency);
  if (entry.max === null) return `≥${low}`;
  const high = formatCyclesAsTime(entry.max, timeUnit, frequency);
  return `${low.replace(/\s*(µs|ms)$/, '')}..${high}`;
}
