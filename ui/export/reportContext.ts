import type { DumpParseResult, DumpRecord } from '../model';
import type { SlaRow } from '../views/budgets/budgets';
import type { WcetRow } from '../views/wcet/compareWithStaticEstimates';
import { enUsWhole } from './cells';

// What the Markdown and HTML reports are written from.
export interface ReportContext {
  // Budgets already applied.
  dump: DumpParseResult;
  generatedAt: Date;
  sourceLabel: string;
  // Rows of the top table; each report has its own default.
  topCount?: number;
  budgetRows?: readonly SlaRow[];
  wcetRows?: readonly WcetRow[];
  wcetNote?: string;
}

// Records by total cycles, largest first; equal totals keep record order.
// Sorts record numbers by a column of totals rather than a wrapper object per record: the
// reports' bench sorts all 65,535.
export function topRecordsByTotal(dump: DumpParseResult, count: number): DumpRecord[] {
  const { records } = dump;
  const totals = new Float64Array(records.length);
  const order: number[] = [];
  for (let i = 0; i < records.length; i++) {
    totals[i] = (records[i] as DumpRecord).totalCycles;
    order.push(i);
  }
  order.sort((a, b) => (totals[b] as number) - (totals[a] as number) || a - b);
  return order.slice(0, count).map((i) => records[i] as DumpRecord);
}

// Microseconds of a cycle count at a positive clock.
export function cyclesToMicroseconds(cycles: number, frequency: number): number {
  return (cycles * 1_000_000) / frequency;
}

export interface StaticTimingSummary {
  fileName: string;
  analysisClockHz: number;
  buildCheckLabel: string | null;
  // Left out while the check is unavailable.
  sidecarCheck: { state: string; label: string } | null;
}

// One line on the static-timing data behind the reports' comparison.
export function staticTimingNote(summary: StaticTimingSummary): string {
  const clock =
    summary.analysisClockHz > 0 ? `${enUsWhole(summary.analysisClockHz)} Hz` : 'not set';
  const build = summary.buildCheckLabel ? `; ${summary.buildCheckLabel}` : '';
  const sidecar =
    summary.sidecarCheck && summary.sidecarCheck.state !== 'unavailable'
      ? `; ${summary.sidecarCheck.label}`
      : '';
  return `Report ${summary.fileName}; analysis clock ${clock}${build}${sidecar}.`;
}

// The source line of a report: demo data is never passed off as a capture.
export function reportSourceLabel(source: string): string {
  return source === 'DEMO' ? 'Simulator demo (not real telemetry)' : source;
}
