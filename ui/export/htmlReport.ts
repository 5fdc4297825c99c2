import type { DumpRecord } from '../model';
import type { SlaRow } from '../views/budgets/budgets';
import { hasHistogramEstimate } from '../views/metrics/estimates';
import type { WcetRow } from '../views/wcet/compareWithStaticEstimates';
import { enUsWhole, hex32, hex32Upper } from './cells';
import { cyclesToMicroseconds, topRecordsByTotal, type ReportContext } from './reportContext';

// Every text taken from the data passes through here: names and paths come from firmware and
// files the user opened, and the report is opened in a browser. Most texts need no change, so one
// test comes before any replacing.
export function escapeHtml(value: string | number | null | undefined): string {
  const text = String(value ?? '');
  return htmlSpecial.test(text) ? text.replace(htmlSpecials, (c) => htmlEntities[c] ?? c) : text;
}

const htmlSpecial = /[&<>"']/;
const htmlSpecials = /[&<>"']/g;
const htmlEntities: Record<string, string> = {
  '&': '&amp;',
  '<': '&lt;',
  '>': '&gt;',
  '"': '&quot;',
  "'": '&#39;',
};

function orDash(value: number | null): string {
  return value === null ? '—' : enUsWhole(value);
}

function timeCell(cycles: number, frequency: number): string {
  return frequency > 0 ? `${cyclesToMicroseconds(cycles, frequency).toFixed(2)} µs` : '—';
}

const styleSheet = `
:root { --bg: #0f172a; --panel: #1e293b; --border: #334155; --text: #f8fafc; --muted: #94a3b8;
  --ok: #10b981; --warn: #f59e0b; --danger: #ef4444; }
body { margin: 0; padding: 28px; background: var(--bg); color: var(--text);
  font-family: system-ui, -apple-system, "Segoe UI", sans-serif; font-size: 14px; }
header { display: flex; justify-content: space-between; align-items: flex-start; gap: 16px; }
h1 { margin: 0 0 8px; font-size: 24px; }
h2 { margin: 28px 0 8px; font-size: 17px; }
.meta { color: var(--muted); font-size: 13px; margin: 4px 0; }
.disclaimer { color: var(--muted); font-style: italic; font-size: 12px; }
.meta-note { color: var(--text); font-size: 13px; }
.kpi-grid { display: grid; grid-template-columns: repeat(auto-fit, minmax(180px, 1fr)); gap: 12px; margin: 16px 0; }
.kpi-card { background: var(--panel); border: 1px solid var(--border); border-radius: 8px; padding: 12px; }
.kpi-label { color: var(--muted); font-size: 11px; text-transform: uppercase; letter-spacing: 0.05em; }
.kpi-val { font-weight: 700; font-size: 18px; margin-top: 4px; }
table { width: 100%; border-collapse: collapse; font-size: 13px; }
th { color: var(--muted); text-transform: uppercase; font-size: 11px; text-align: left; padding: 6px 8px; border-bottom: 1px solid var(--border); }
td { padding: 6px 8px; border-bottom: 1px solid var(--border); vertical-align: top; }
.num { text-align: right; }
.mono { font-family: ui-monospace, "SFMono-Regular", Menlo, Consolas, monospace; }
.strong { font-weight: 600; }
.sub { color: var(--muted); font-size: 11px; }
.badge { display: inline-block; padding: 1px 8px; border-radius: 999px; font-size: 11px; font-weight: 600; }
.badge-ok { background: rgba(16, 185, 129, 0.15); color: #34d399; }
.badge-warn { background: rgba(245, 158, 11, 0.15); color: #fbbf24; }
.badge-danger { background: rgba(239, 68, 68, 0.15); color: #f87171; }
.badge-neutral { background: rgba(148, 163, 184, 0.15); color: #cbd5e1; }
.print-btn { background: #2563eb; color: #ffffff; border: 0; border-radius: 6px; padding: 8px 14px; cursor: pointer; font: inherit; }
/* On paper the page turns light, where the pale badge texts of the dark page fade: darker ones. */
@media print { :root { --bg: #ffffff; --panel: #ffffff; --border: #cbd5e1; --text: #0f172a; --muted: #475569; }
  body { padding: 0; } .no-print { display: none; }
  .badge-ok { color: #065f46; } .badge-warn { color: #92400e; } .badge-danger { color: #991b1b; }
  .badge-neutral { color: #334155; } }
`;

function badge(className: string, text: string): string {
  return `<span class="badge ${className}">${escapeHtml(text)}</span>`;
}

// The document is built as a list of lines and joined once at the end: with every record in the
// top table it runs to tens of megabytes, and each intermediate join would copy all of it.
type Lines = readonly string[];

function table(headers: readonly [string, boolean][], rows: Lines): Lines {
  const head = headers
    .map(([label, numeric]) => `<th${numeric ? ' class="num"' : ''}>${escapeHtml(label)}</th>`)
    .join('');
  // An empty body still has its empty line.
  return [
    `<table><thead><tr>${head}</tr></thead><tbody>`,
    ...(rows.length > 0 ? rows : ['']),
    '</tbody></table>',
  ];
}

function headerSection(context: ReportContext): string {
  const { header, crcValid } = context.dump;
  const meta = header.extMetadata;
  const clock = header.frequency > 0 ? `${enUsWhole(header.frequency)} Hz` : 'unknown';
  const elf =
    meta && meta.elfChecksum !== 0
      ? ` · ELF CRC-32: <span class="mono">${hex32Upper(meta.elfChecksum)}</span>`
      : '';
  const git = meta?.gitCommit
    ? ` · Git: <span class="mono">${escapeHtml(meta.gitCommit)}</span>`
    : '';
  return `<header><div><h1>Korvane Audit Report</h1>
<p class="meta">Generated: ${escapeHtml(context.generatedAt.toISOString())} · Source: <strong>${escapeHtml(context.sourceLabel)}</strong> · Session: <span class="mono">0x${header.sessionId.toString(16)}</span> · PROF-BIN v${header.version} · ${escapeHtml(header.timeModeName)}</p>
<p class="meta">Clock: ${clock} · CRC-32: ${crcValid ? badge('badge-ok', 'valid') : badge('badge-danger', 'FAILED')}${elf}${git}</p></div>
<button type="button" class="print-btn no-print" onclick="window.print()">Print / Save PDF</button></header>`;
}

function kpiCards(context: ReportContext, total: number): string {
  const { header, records } = context.dump;
  const card = (label: string, value: string) =>
    `<div class="kpi-card"><div class="kpi-label">${escapeHtml(label)}</div><div class="kpi-val">${escapeHtml(value)}</div></div>`;
  return `<div class="kpi-grid">
${card('Function Edges', enUsWhole(records.length))}
${card('Total Cumulative Cycles', `${enUsWhole(total)} (${timeCell(total, header.frequency)})`)}
${card('Calibrated Probe Overhead', `${header.probeOverhead}c single · ${header.nestedOverhead}c nested`)}
${card('Telemetry Diagnostics', `drop:${header.droppedFunctions} ovf:${header.stackOverflows} unm:${header.unmatchedExits} stale:${header.staleFrames} ctx:${header.contextOverflows}`)}
</div>`;
}

function topRow(r: DumpRecord, total: number, frequency: number): string {
  const demangled =
    r.demangledName && r.demangledName !== r.functionName
      ? `<div class="sub">${escapeHtml(r.demangledName)}</div>`
      : '';
  const location = `${hex32(r.fnAddress)} · ${r.sourceLocation || '??:0'}`;
  const callerLocation = r.callerSourceLocation
    ? `<div class="sub">${escapeHtml(r.callerSourceLocation)}</div>`
    : '';
  const share = total > 0 ? ((r.totalCycles / total) * 100).toFixed(1) : '0.0';
  const percentile = (field: 'p50Cycles' | 'p99Cycles') =>
    hasHistogramEstimate(r, field) ? enUsWhole(r[field]) : 'unavailable';
  const sigma = hasHistogramEstimate(r, 'stddevCycles') ? r.stddevCycles.toFixed(1) : 'unavailable';
  // One join per row rather than a template: a template of this many parts leaves a chain of
  // partial strings per row for the collector, and the top table may hold every record.
  return [
    '<tr><td><div class="mono strong">',
    escapeHtml(r.functionName),
    '</div>',
    demangled,
    '<div class="sub">',
    escapeHtml(location),
    '</div></td>\n<td><div class="mono">',
    escapeHtml(r.callerName),
    '</div>',
    callerLocation,
    '</td>\n<td class="num">',
    enUsWhole(r.callCount),
    '</td>\n<td class="num">',
    enUsWhole(r.totalCycles),
    ' <span class="sub">(',
    share,
    '%)</span></td>\n<td class="num">',
    enUsWhole(r.minCycles),
    '</td>\n<td class="num">',
    r.avgCycles.toFixed(1),
    '</td>\n<td class="num">',
    enUsWhole(r.maxCycles),
    ' <span class="sub">(',
    escapeHtml(timeCell(r.maxCycles, frequency)),
    ')</span></td>\n<td class="num">',
    percentile('p50Cycles'),
    '</td>\n<td class="num">',
    percentile('p99Cycles'),
    '</td>\n<td class="num">',
    sigma,
    '</td></tr>',
  ].join('');
}

function topSection(context: ReportContext, total: number): Lines {
  const top = topRecordsByTotal(context.dump, context.topCount ?? 50);
  const columns: [string, boolean][] = [
    ['Function', false],
    ['Caller', false],
    ...[
      'Calls',
      'Total Cycles',
      'Min',
      'Avg',
      'Observed Max',
      'P50 Est.',
      'P99 Est.',
      'σ Est.',
    ].map((label): [string, boolean] => [label, true]),
  ];
  return [
    `<h2>Top ${top.length} Function Edges by Total Cycles</h2>`,
    ...table(
      columns,
      top.map((r) => topRow(r, total, context.dump.header.frequency)),
    ),
  ];
}

function slaBadgeClass(status: SlaRow['status']): string {
  return status === 'BREACH' ? 'badge-danger' : status === 'AT RISK' ? 'badge-warn' : 'badge-ok';
}

function budgetSection(rows: readonly SlaRow[], records: readonly DumpRecord[]): Lines {
  const budgeted = rows.filter((r) => r.budget !== null);
  if (budgeted.length > 0) {
    const body = budgeted.map((r) => {
      const status = r.firmwareBreaches > 0 ? `${r.status} (fw ${r.firmwareBreaches}x)` : r.status;
      return `<tr><td class="mono">${escapeHtml(r.functionName)}</td><td>${badge(slaBadgeClass(r.status), status)}</td><td class="num">${orDash(r.budget)}</td><td class="num">${enUsWhole(r.observedMax)}</td><td class="num">${orDash(r.headroom)}</td><td class="num">${r.usedPercent === null ? '—' : `${r.usedPercent.toFixed(1)}%`}</td><td>${escapeHtml(r.source ?? '—')}</td></tr>`;
    });
    return [
      '<h2>SLA Timing Budget Audit</h2>',
      '<p class="disclaimer">Budgets compare against the observed maximum; they are not WCET bounds.</p>',
      ...table(
        [
          ['Function', false],
          ['Status', false],
          ['Budget (cycles)', true],
          ['Observed Max', true],
          ['Headroom', true],
          ['Used', true],
          ['Source', false],
        ],
        body,
      ),
    ];
  }
  const breaching = records.filter((r) => (r.slaBreaches ?? 0) > 0);
  if (breaching.length === 0) return [];
  const body = breaching.map(
    (r) =>
      `<tr><td class="mono">${escapeHtml(r.functionName)}</td><td class="num">${r.budgetCycles === undefined ? '—' : enUsWhole(r.budgetCycles)}</td><td class="num">${r.slaBreaches ?? 0}</td><td class="num">${enUsWhole(r.maxCycles)}</td></tr>`,
  );
  return [
    '<h2>Firmware SLA Breaches</h2>',
    ...table(
      [
        ['Function', false],
        ['Budget (cycles)', true],
        ['Breaches', true],
        ['Max (cycles)', true],
      ],
      body,
    ),
  ];
}

function wcetBadgeClass(row: WcetRow): string {
  if (row.status === 'WITHIN ESTIMATE') return 'badge-ok';
  if (row.status === 'EXCEEDS ESTIMATE') {
    return row.severity === 'MARGINAL' ? 'badge-warn' : 'badge-danger';
  }
  return 'badge-neutral';
}

function wcetSection(rows: readonly WcetRow[], note: string | undefined): Lines {
  if (rows.length === 0) return [];
  const body = rows.map((r) => {
    const headroom =
      r.headroom === null
        ? '—'
        : `${enUsWhole(r.headroom)}${r.percent === null ? '' : ` (${r.percent.toFixed(1)}%)`}`;
    const status = r.severity && r.severity !== 'NONE' ? `${r.status} (${r.severity})` : r.status;
    return `<tr><td class="mono">${escapeHtml(r.functionName)}</td><td class="num">${orDash(r.measured)}</td><td class="num">${orDash(r.estimate)}</td><td class="num">${headroom}</td><td>${badge(wcetBadgeClass(r), status)}</td></tr>`;
  });
  return [
    '<h2>Static WCET Comparison Audit</h2>',
    ...(note === undefined ? [] : [`<p class="meta-note">${escapeHtml(note)}</p>`]),
    '<p class="disclaimer">Conditional static estimates, not certified WCET bounds.</p>',
    ...table(
      [
        ['Function', false],
        ['Measured Max (cycles)', true],
        ['Static Estimate (cycles)', true],
        ['Signed Headroom', true],
        ['Compliance Status', false],
      ],
      body,
    ),
  ];
}

// One self-contained document: its own style sheet, no external resources.
export function buildHtmlReport(context: ReportContext): string {
  const { dump } = context;
  let total = 0;
  for (const record of dump.records) total += record.totalCycles;
  return [
    `<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Korvane Audit Report — Session 0x${dump.header.sessionId.toString(16).toUpperCase()}</title>
<style>${styleSheet}</style>
</head>
<body>`,
    headerSection(context),
    '<p class="disclaimer">Percentiles and sigma are histogram estimates, not exact Welford statistics or timing bounds.</p>',
    kpiCards(context, total),
    ...topSection(context, total),
    ...budgetSection(context.budgetRows ?? [], dump.records),
    ...wcetSection(context.wcetRows ?? [], context.wcetNote),
    '</body>\n</html>\n',
  ].join('\n');
}
