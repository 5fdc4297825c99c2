/// <reference types="node" />
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import {
  isScenarioReportCsv,
  parseScenarioReport,
  scenarioContexts,
  scenarioVariants,
  selectScenarioEstimates,
} from './scenarioReport';

const report = parseScenarioReport(
  readFileSync(join(__dirname, '../../../tests/fixtures/static-timing/results.csv'), 'utf8'),
);
const hash = 'ab' + '0'.repeat(61) + 'c';

describe('parseScenarioReport', () => {
  it('reads the fixture in file order, hashes lower-cased, blank rows skipped', () => {
    expect(report.rows).toHaveLength(6);
    expect(report.rows[0]).toEqual({
      release: 'r1',
      role: 'app',
      scenario: 'boot',
      root: 'FOC_ControlLoop',
      variant: '',
      cycles: 1500,
      clockHz: 170_000_000,
      elfSha256: hash,
      configSha256: 'cfg',
    });
  });

  const header =
    'release,role,scenario,root,variant,alternative,objective,cycles,cpu_clock_hz,status,elf_sha256,config_sha256';
  const row = (cells: Partial<Record<string, string>>) => {
    const base: Record<string, string> = {
      release: 'r',
      role: 'app',
      scenario: 's',
      root: 'f',
      variant: '',
      alternative: 'base',
      objective: 'maximize',
      cycles: '10',
      cpu_clock_hz: '16000000',
      status: 'ok',
      elf_sha256: hash,
      config_sha256: 'c',
    };
    return header
      .split(',')
      .map((name) => cells[name] ?? base[name])
      .join(',');
  };
  const reportOf = (...rows: string[]) => [header, ...rows].join('\n');

  it.each([
    ['no data rows', header, 'Scenario report has no rows.'],
    ['a repeated column', `${header},root\n${row({})},x`, 'Duplicate CSV columns.'],
    [
      'missing columns, in column order',
      'root,release,scenario\nf,r,s',
      'Scenario report is missing columns: role, variant, alternative, objective, cycles, cpu_clock_hz, status, elf_sha256, config_sha256.',
    ],
    ['a short row', reportOf(row({}), 'r,app'), 'Invalid scenario report row 3.'],
    [
      'an empty role',
      reportOf(row({ role: ' ' })),
      'Scenario report row 2 is missing release, role, scenario, or root.',
    ],
    [
      'a failed status',
      reportOf(row({ status: 'timeout' })),
      'Scenario report row 2 has status "timeout", not "ok".',
    ],
    [
      'a minimise objective',
      reportOf(row({ objective: 'minimize' })),
      'Scenario report row 2 is not a maximize (WCET) result.',
    ],
    [
      'another alternative',
      reportOf(row({ alternative: 'alt1' })),
      'Scenario report row 2 uses unsupported alternative "alt1".',
    ],
    [
      'fractional cycles',
      reportOf(row({ cycles: '1.5' })),
      'Invalid cycles on scenario report row 2.',
    ],
    [
      'a zero clock',
      reportOf(row({ cpu_clock_hz: '0' })),
      'Invalid cpu_clock_hz on scenario report row 2.',
    ],
    [
      'a short ELF hash',
      reportOf(row({ elf_sha256: 'abc' })),
      'Invalid elf_sha256 on scenario report row 2.',
    ],
    [
      'a repeated entry',
      reportOf(row({}), '', row({ cycles: '12' })),
      'Duplicate scenario report entry for root "f" on row 3.',
    ],
    // The first failing check decides: status comes before cycles.
    [
      'checks in order',
      reportOf(row({ status: 'err', cycles: 'x' })),
      'Scenario report row 2 has status "err", not "ok".',
    ],
  ])('refuses %s', (_name, text, message) => {
    expect(() => parseScenarioReport(text)).toThrow(message);
  });

  it.each([
    ['release,scenario,root,function,max_cycles', true],
    [' release , scenario , root ', true],
    ['function,max_cycles', false],
    ['"release,scenario,root', false],
  ])('isScenarioReportCsv(%j) is %s', (text, expected) => {
    expect(isScenarioReportCsv(text)).toBe(expected);
  });
});

describe('scenario selection', () => {
  it('lists contexts and variants in order of first appearance', () => {
    expect(scenarioContexts(report)).toEqual([
      { release: 'r1', role: 'app', scenario: 'boot' },
      { release: 'r1', role: 'app', scenario: 'run' },
      { release: 'r2', role: 'app', scenario: 'run' },
    ]);
    expect(scenarioVariants(report, 0)).toEqual(['', 'fast', 'safe']);
    expect(scenarioVariants(report, 9)).toEqual([]);
  });

  it('selects one variant with the first row as provenance', () => {
    expect(selectScenarioEstimates(report, { context: 0, variant: 'safe' })).toEqual({
      estimates: [{ functionName: 'PID_ComputeTorque', cycles: 480 }],
      provenance: { clockHz: 170_000_000, elfSha256: hash, configSha256: 'cfg' },
    });
  });

  it.each([
    [
      { context: 0, variant: '' },
      'Root "PID_ComputeTorque" has multiple variants; select one variant.',
    ],
    [
      { context: 0, variant: 'none' },
      'No results match the selected release, role, scenario, and variant.',
    ],
    [
      { context: 5, variant: '' },
      'No results match the selected release, role, scenario, and variant.',
    ],
    [{ context: 2, variant: '' }, 'Selected results mix different clocks or ELF builds.'],
  ])('refuses %j', (selection, message) => {
    expect(() => selectScenarioEstimates(report, selection)).toThrow(message);
  });
});
