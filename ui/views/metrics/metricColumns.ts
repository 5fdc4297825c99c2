// The metrics table's optional columns, in table order; the four core columns always show.
export const metricColumns = [
  { id: 'caller', label: 'Caller Edge' },
  { id: 'avg', label: 'Avg' },
  { id: 'min', label: 'Min' },
  { id: 'p99', label: 'p99 est.' },
  { id: 'jitter', label: 'Jitter (+Δ / est. σ)' },
  { id: 'latency', label: 'Latency' },
  { id: 'sla', label: 'SLA Status' },
] as const;

export type MetricColumnId = (typeof metricColumns)[number]['id'];

export const defaultMetricColumnIds: readonly MetricColumnId[] = metricColumns.map((c) => c.id);

// A checkbox removes its column from the visible list or appends it; the table keeps its own
// column order whatever the list's order is.
export function toggleMetricColumn(
  visible: readonly MetricColumnId[],
  id: MetricColumnId,
): MetricColumnId[] {
  return visible.includes(id) ? visible.filter((v) => v !== id) : [...visible, id];
}
