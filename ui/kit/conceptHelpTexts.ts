// Shared explanations of the views' less obvious terms, so that a term reads the same everywhere.
export const conceptHelpTexts = {
  sla: 'SLA means a timing budget here: the maximum execution time you allow. A breach means an observed maximum exceeds the budget or firmware reports an overrun. No breach is not proof of a deadline guarantee.',
  welford:
    'PROF-BIN v5 does not include Welford M2, so σ is an approximate histogram spread, not exact variance. It models values as uniform within occupied buckets and centers on their weighted midpoints, not the reported average; saturated or inconsistent histograms use a uniform observed-range fallback. The + jitter value is the separate observed max-minus-min range.',
  wcet: 'WCET means worst-case execution time. Runtime Max is only the largest value observed in this capture, not a proven worst-case bound. Static estimates depend on their analysis assumptions.',
  percentile:
    'p50 and p99 are estimates interpolated within coarse histogram buckets, not exact percentiles or bounds. Saturated buckets use an observed-range estimate; captures without enough bucket observations have no estimate.',
  latency:
    'These eight logarithmic buckets group execution times from short to long. Bar height shows the number of calls in each range, not the execution order.',
} as const;

export type Concept = keyof typeof conceptHelpTexts;
