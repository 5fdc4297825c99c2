// What the timing gauge shows: a measured value against a limit (a budget or an estimate) on
// one scale, with the same facts as a sentence for the meter's value text.
import { formatCycles, type DisplayUnit } from '../../model';

export interface TimingGaugeLayout {
  // The meter's top: the larger of the two values, at least 1 so that zeros still draw.
  scale: number;
  fillPercent: number;
  limitPercent: number;
  over: boolean;
  summary: string;
}

export function timingGaugeLayout(
  measured: number,
  limit: number,
  label: string,
  unit: DisplayUnit,
  frequency: number,
): TimingGaugeLayout {
  const scale = Math.max(1, measured, limit);
  const over = measured > limit;
  const cycles = (value: number) => formatCycles(value, unit, frequency);
  const percent =
    limit > 0
      ? `${((measured / limit) * 100).toFixed(1)}% used`
      : 'Percentage unavailable (zero estimate)';
  const difference = `${over ? 'exceeds by' : 'headroom'} ${cycles(Math.abs(limit - measured))}`;
  return {
    scale,
    fillPercent: (measured / scale) * 100,
    limitPercent: (limit / scale) * 100,
    over,
    summary: `Observed maximum ${cycles(measured)}; ${label} ${cycles(limit)}; ${percent}; ${difference}`,
  };
}
