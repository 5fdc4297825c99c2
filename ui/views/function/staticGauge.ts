import type { WcetRow } from '../wcet/compareWithStaticEstimates';

export type StaticGauge =
  { kind: 'gauge'; measured: number; estimate: number } | { kind: 'hint'; text: string };

// A gauge only where the comparison itself is valid: a missing clock, another build or another
// clock make the estimate a different quantity from the measurement.
export function staticGauge(row: WcetRow): StaticGauge {
  const comparable = row.status === 'WITHIN ESTIMATE' || row.status === 'EXCEEDS ESTIMATE';
  if (comparable && row.measured !== null && row.estimate !== null)
    return { kind: 'gauge', measured: row.measured, estimate: row.estimate };
  return { kind: 'hint', text: `Static timing gauge unavailable: ${row.status}.` };
}
