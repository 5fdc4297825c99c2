import type { DumpRecord } from '../model';
import type { SlaRow } from '../views/budgets/budgets';
import { hasHistogramEstimate } from '../views/metrics/estimates';
import type { WcetRow } from '../views/wcet/compareWithStaticEstimates';
import { enUsWhole, hex32, markdownCell } from './cells';
import { cyclesToMicroseconds, topRecordsByTotal, type ReportContext } from './reportContext';

function timeCell(cycles: number, frequency: number): string {
  return frequency > 0 ? `${cyclesToMicroseconds(cycles, frequency).toFixed(2)} µs` : '—';
}

function row(cells: readonly (string | number)[]): string {
  return `| ${cells.join(' | ')} |`;
}

function headLines(context: ReportContext): string[] {
  const { header, crcValid, records } = context.dump;
  const clock = header.frequency > 0 ? `${enUsWhole(header.frequency)} Hz` : 'unknown';
  const elfChecksum = header.extMetadata?.elfChecksum ?? 0;
  return [
    '# Korvane Report',
    '',
    '_Percentiles and sigma are histogram estimates, not exact Welford statistics or timing bounds._',
    '',
    `- Generated: ${context.generatedAt.toISOString()}`,
    `- Source: ${context.sourceLabel}`,
    `- Session: 0x${header.sessionId.toString(16)} · PROF-BIN v${header.version} · ${header.timeModeName}`,
    `- Clock: ${clock}`,
    `- CRC-32: ${crcValid ? 'valid' : '**FAILED**'}`,
    `- Records: ${records.length}`,
    `- Dropped functions: ${header.droppedFunctions} · stack overflows: ${header.stackOverflows} · unmatched exits: ${header.unmatchedExits} · stale frames: ${header.staleFrames} · context overflows: ${header.contextOverflows}`,
    ...(elfChecksum !== 0 ? [`- ELF CRC-32: ${hex32(elfChecksum).toUpperCase()}`] : []),
    '',
  ];
}

function topLines(context: ReportContext): string[] {
  const frequency = context.dump.header.frequency;
  const top = topRecordsByTotal(context.dump, context.topCount ?? 20);
  return [
    `## Top ${top.length} by total cycles`,
    '',
    '| Function | Caller | Calls | Total cycles | Max cycles | Max time | P99 estimate (cycles) |',
    '|---|---|---:|---:|---:|---:|---:|',
    ...top.map((r) =>
      row([
        markdownCell(r.functionName),
        markdownCell(r.callerName),
        r.callCount,
        r.totalCycles,
        r.maxCycles,
        timeCell(r.maxCycles, frequency),
        hasHistogramEstimate(r, 'p99Cycles') ? r.p99Cycles : 'unavailable',
      ]),
    ),
    '',
  ];
}

function budgetLines(budgetRows: readonly SlaRow[], records: readonly DumpRecord[]): string[] {
  const budgeted = budgetRows.filter((r) => r.budget !== null);
  if (budgeted.length > 0) {
    return [
      '## SLA budgets',
      '',
      '_Budgets compare against the observed maximum; they are not WCET bounds._',
      '',
      '| Function | Status | Budget cycles | Observed max | Headroom | Used | Source |',
      '|---|---|---:|---:|---:|---:|---|',
      ...budgeted.map((r) =>
        row([
          markdownCell(r.functionName),
          r.firmwareBreaches > 0 ? `${r.status} (fw ${r.firmwareBreaches}x)` : r.status,
          r.budget ?? '',
          r.observedMax,
          r.headroom ?? '',
          r.usedPercent === null ? '' : `${r.usedPercent.toFixed(1)}%`,
          r.source ?? '',
        ]),
      ),
      '',
    ];
  }
  const breaching = records.filter((r) => (r.slaBreaches ?? 0) > 0);
  if (breaching.length === 0) return [];
  return [
    '## SLA breaches',
    '',
    '| Function | Budget cycles | Breaches | Max cycles |',
    '|---|---:|---:|---:|',
    ...breaching.map((r) =>
      row([markdownCell(r.functionName), r.budgetCycles ?? '—', r.slaBreaches ?? 0, r.maxCycles]),
    ),
    '',
  ];
}

function wcetLines(wcetRows: readonly WcetRow[], note: string | undefined): string[] {
  if (wcetRows.length === 0) return [];
  const orDash = (value: number | null) => (value === null ? '—' : value);
  return [
    '## Static estimate vs. measured maximum',
    '',
    note ?? '',
    '',
    '_Conditional static estimates, not certified WCET bounds._',
    '',
    '| Function | Measured | Estimate | Headroom | Status |',
    '|---|---:|---:|---:|---|',
    ...wcetRows.map((r) =>
      row([
        markdownCell(r.functionName),
        orDash(r.measured),
        orDash(r.estimate),
        orDash(r.headroom),
        r.severity && r.severity !== 'NONE' ? `${r.status} (${r.severity})` : r.status,
      ]),
    ),
    '',
  ];
}

// A short review summary of one snapshot; every section ends with an empty line, so the text
// ends with one line feed.
export function buildMarkdownReport(context: ReportContext): string {
  return [
    ...headLines(context),
    ...topLines(context),
    ...budgetLines(context.budgetRows ?? [], context.dump.records),
    ...wcetLines(context.wcetRows ?? [], context.wcetNote),
  ].join('\n');
}
