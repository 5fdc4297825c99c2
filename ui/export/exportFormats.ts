export type ExportFormatId =
  'bin' | 'csv' | 'json' | 'html' | 'markdown' | 'speedscope' | 'perfetto';

export interface ExportFormat {
  id: ExportFormatId;
  label: string;
  // Appended to the file name the user types.
  ext: string;
  badge: string;
  category: string;
  description: string;
  requiresStream: boolean;
  mimeType: string;
}

// In the order of the dialog's list.
export const exportFormats: readonly ExportFormat[] = [
  {
    id: 'bin',
    label: 'Hardware Snapshot Binary',
    ext: '.bin',
    badge: 'PROF-BIN v5',
    category: 'Telemetry Snapshot',
    description:
      'Raw binary telemetry snapshot with CRC-32 trailer, function metrics, and execution metadata.',
    requiresStream: false,
    mimeType: 'application/octet-stream',
  },
  {
    id: 'csv',
    label: 'Function Metrics CSV',
    ext: '.csv',
    badge: 'Spreadsheet',
    category: 'Tabular & Data',
    description:
      'Tabular execution metrics (calls, cycles, self-time, jitter, min/max/avg) formatted for Excel or pandas.',
    requiresStream: false,
    mimeType: 'text/csv',
  },
  {
    id: 'json',
    label: 'Downstream Telemetry JSON',
    ext: '.telemetry.json',
    badge: 'Machine-Readable',
    category: 'Tabular & Data',
    description:
      'Standard JSON envelope with system header, function execution records, and session checksums for CI/CD.',
    requiresStream: false,
    mimeType: 'application/json',
  },
  {
    id: 'html',
    label: 'Self-Contained Audit Report HTML',
    ext: '_audit_report.html',
    badge: 'Executive',
    category: 'Audit Reports',
    description:
      'Interactive HTML report containing charts, SLA budget compliance, WCET comparison, and verification stamps.',
    requiresStream: false,
    mimeType: 'text/html;charset=utf-8',
  },
  {
    id: 'markdown',
    label: 'Executive Summary Markdown',
    ext: '.md',
    badge: 'Documentation',
    category: 'Audit Reports',
    description:
      'Lightweight Markdown summary suitable for GitHub PR comments, issue trackers, and audit documentation.',
    requiresStream: false,
    mimeType: 'text/markdown',
  },
  {
    id: 'speedscope',
    label: 'Speedscope Flamegraph JSON',
    ext: '.speedscope.json',
    badge: 'Flamegraph',
    category: 'Visualizers',
    description:
      'Hierarchical execution tree weighted by self cycles, for interactive flamegraph analysis in the speedscope viewer.',
    requiresStream: false,
    mimeType: 'application/json',
  },
  {
    id: 'perfetto',
    label: 'Perfetto Timeline Trace JSON',
    ext: '.perfetto.json',
    badge: 'Chrome / Perfetto',
    category: 'Visualizers',
    description:
      'Timeline trace with task swimlanes and event spans, for the Perfetto trace viewer.',
    requiresStream: true,
    mimeType: 'application/json',
  },
];

export function exportFormat(id: ExportFormatId): ExportFormat {
  const format = exportFormats.find((entry) => entry.id === id);
  if (!format) throw new Error(`Unknown export format ${id}`);
  return format;
}

// The session id as file names and status texts show it: lower-case hex without padding.
export function sessionHex(sessionId: number | null): string {
  return sessionId === null ? '0' : (sessionId >>> 0).toString(16);
}

export function defaultExportBaseName(hex: string): string {
  return `profiler_${hex}`;
}

export function quickExportFileName(id: ExportFormatId, hex: string): string {
  return id === 'bin'
    ? `profiler_capture_${hex}.bin`
    : `${defaultExportBaseName(hex)}${exportFormat(id).ext}`;
}

// The dialog's name: the typed text trimmed (or the default), with the format's ending appended
// unless the name already ends with it exactly.
export function dialogExportFileName(typed: string, format: ExportFormat, hex: string): string {
  const base = typed.trim() || defaultExportBaseName(hex);
  return base.endsWith(format.ext) ? base : `${base}${format.ext}`;
}
