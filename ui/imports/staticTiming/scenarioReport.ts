import { headerColumns, isSha256Hex, parseCsv, parseDigits } from './parseCsv';
import type {
  AnalysisProvenance,
  ScenarioContext,
  ScenarioEstimates,
  ScenarioReport,
  ScenarioReportRow,
  ScenarioSelection,
} from './types';

export const scenarioReportColumns = [
  'release',
  'role',
  'scenario',
  'root',
  'variant',
  'alternative',
  'objective',
  'cycles',
  'cpu_clock_hz',
  'status',
  'elf_sha256',
  'config_sha256',
] as const;

type ScenarioColumn = (typeof scenarioReportColumns)[number];

// A scenario report names its analysed roots; a WCET CSV names functions.
export function isScenarioReportCsv(text: string): boolean {
  let header: string[] | undefined;
  try {
    header = parseCsv(text)[0];
  } catch {
    return false;
  }
  const names = new Set((header ?? []).map((cell) => cell.trim()));
  return names.has('release') && names.has('scenario') && names.has('root');
}

function checkedRow(
  cells: ReadonlyMap<ScenarioColumn, string>,
  n: number,
  seen: Set<string>,
): ScenarioReportRow {
  const cell = (column: ScenarioColumn) => cells.get(column) ?? '';
  const [release, role, scenario, root, variant] = [
    cell('release'),
    cell('role'),
    cell('scenario'),
    cell('root'),
    cell('variant'),
  ];
  if (release === '' || scenario === '' || role === '' || root === '') {
    throw new Error(`Scenario report row ${n} is missing release, role, scenario, or root.`);
  }
  if (cell('status') !== 'ok') {
    throw new Error(`Scenario report row ${n} has status "${cell('status')}", not "ok".`);
  }
  if (cell('objective') !== 'maximize') {
    throw new Error(`Scenario report row ${n} is not a maximize (WCET) result.`);
  }
  if (cell('alternative') !== 'base') {
    throw new Error(
      `Scenario report row ${n} uses unsupported alternative "${cell('alternative')}".`,
    );
  }
  const cycles = parseDigits(cell('cycles'));
  if (cycles === null) throw new Error(`Invalid cycles on scenario report row ${n}.`);
  const clockHz = parseDigits(cell('cpu_clock_hz'));
  if (clockHz === null || clockHz === 0) {
    throw new Error(`Invalid cpu_clock_hz on scenario report row ${n}.`);
  }
  const elfSha256 = cell('elf_sha256').toLowerCase();
  if (!isSha256Hex(elfSha256)) throw new Error(`Invalid elf_sha256 on scenario report row ${n}.`);
  // JSON of the tuple keeps distinct entries distinct whatever characters the names hold.
  const key = JSON.stringify([release, role, scenario, root, variant]);
  if (seen.has(key)) {
    throw new Error(`Duplicate scenario report entry for root "${root}" on row ${n}.`);
  }
  seen.add(key);
  const configSha256 = cell('config_sha256').toLowerCase();
  return { release, role, scenario, root, variant, cycles, clockHz, elfSha256, configSha256 };
}

export function parseScenarioReport(text: string): ScenarioReport {
  const [header, ...rows] = parseCsv(text);
  if (!header || rows.length === 0) throw new Error('Scenario report has no rows.');
  const columns = headerColumns(header);
  const missing = scenarioReportColumns.filter((name) => !columns.has(name));
  if (missing.length > 0) {
    throw new Error(`Scenario report is missing columns: ${missing.join(', ')}.`);
  }
  const seen = new Set<string>();
  return {
    rows: rows.map((row, index) => {
      const n = index + 2;
      if (row.length !== header.length) throw new Error(`Invalid scenario report row ${n}.`);
      const cells = new Map(
        scenarioReportColumns.map((name) => [name, (row[columns.get(name) ?? -1] ?? '').trim()]),
      );
      return checkedRow(cells, n, seen);
    }),
  };
}

export function isSameScenarioContext(row: ScenarioContext, context: ScenarioContext): boolean {
  return (
    row.release === context.release &&
    row.role === context.role &&
    row.scenario === context.scenario
  );
}

export function scenarioContexts(report: ScenarioReport): ScenarioContext[] {
  const contexts: ScenarioContext[] = [];
  for (const { release, role, scenario } of report.rows) {
    const context = { release, role, scenario };
    if (!contexts.some((known) => isSameScenarioContext(known, context))) contexts.push(context);
  }
  return contexts;
}

function rowsOfContext(report: ScenarioReport, index: number): ScenarioReportRow[] {
  const context = scenarioContexts(report)[index];
  return context ? report.rows.filter((row) => isSameScenarioContext(row, context)) : [];
}

export function scenarioVariants(report: ScenarioReport, index: number): string[] {
  return [...new Set(rowsOfContext(report, index).map((row) => row.variant))];
}

export function selectScenarioEstimates(
  report: ScenarioReport,
  selection: ScenarioSelection,
): ScenarioEstimates {
  const rows = rowsOfContext(report, selection.context).filter(
    (row) => selection.variant === '' || row.variant === selection.variant,
  );
  const [first] = rows;
  if (!first)
    throw new Error('No results match the selected release, role, scenario, and variant.');
  const roots = new Set<string>();
  for (const { root } of rows) {
    if (roots.has(root))
      throw new Error(`Root "${root}" has multiple variants; select one variant.`);
    roots.add(root);
  }
  if (rows.some((row) => row.clockHz !== first.clockHz || row.elfSha256 !== first.elfSha256)) {
    throw new Error('Selected results mix different clocks or ELF builds.');
  }
  const provenance: AnalysisProvenance = {
    clockHz: first.clockHz,
    elfSha256: first.elfSha256,
    configSha256: first.configSha256,
  };
  return {
    estimates: rows.map((row) => ({ functionName: row.root, cycles: row.cycles })),
    provenance,
  };
}
