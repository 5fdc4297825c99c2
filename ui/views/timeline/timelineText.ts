// The timeline's texts that depend on data: tick labels, the paging line and the lane figures.
import { formatCycles, type DisplayUnit } from '../../model';

export const timelinePageSize = 50;

// Tick values fall between ticks once zoomed: labels show whole ticks.
export function formatTickLabel(value: number, unit: DisplayUnit, frequency: number): string {
  return formatCycles(Math.round(value), unit, frequency);
}

export function pageCountOf(spanCount: number): number {
  return Math.ceil(spanCount / timelinePageSize);
}

// The page shown for a requested one: the last page when it asks past the end.
export function clampPage(page: number, spanCount: number): number {
  return Math.min(page, Math.max(0, pageCountOf(spanCount) - 1));
}

export function pageText(page: number, spanCount: number): string {
  const first = page * timelinePageSize + 1;
  const last = Math.min(spanCount, (page + 1) * timelinePageSize);
  const n = (value: number) => value.toLocaleString();
  return `Page ${n(page + 1)} of ${n(pageCountOf(spanCount))} · Spans ${n(first)}–${n(last)} of ${n(spanCount)}`;
}

export function laneStatsText(spanCount: number, activePercent: number): string {
  const spans = `${spanCount.toLocaleString()} ${spanCount === 1 ? 'span' : 'spans'}`;
  return `${spans} · ${activePercent.toFixed(1)}%`;
}

// What the copy button copies: a breach marker's function name without the marker's prefix.
export function copiedLabel(label: string, isSlaBreach: boolean): string {
  return isSlaBreach ? label.replace(/^SLA BREACH:\s*/, '') : label;
}

// A lane name split so that its trailing parenthesised part ("(Prio 3)") stays readable when
// the rest must be cut short: the tail keeps its leading blank; no such part gives no tail.
export function splitLaneName(name: string): { head: string; tail: string } {
  const match = /^(.*\S)(\s+\([^()]*\))$/.exec(name);
  return match ? { head: match[1] ?? '', tail: match[2] ?? '' } : { head: name, tail: '' };
}
