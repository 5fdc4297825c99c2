import { describe, expect, it } from 'vitest';
import { snapshotOf, metricRecord } from '../model/testing/snapshots';
import { csvCell, enUsWhole, hex32, hex32Upper, markdownCell } from './cells';
import { buildMarkdownReport } from './markdownReport';
import { buildMetricsCsv } from './metricsCsv';
import type { ReportContext } from './reportContext';
import { expectGolden } from './testing/golden';
import { reportSnapshot } from './testing/reportSnapshot';

describe('cells', () => {
  it.each([
    ['=cmd|x', "'=cmd|x"],
    ['+1', "'+1"],
    ['-2', "'-2"],
    ['@sum', "'@sum"],
    ['\tx', "'\tx"],
    ['\rx', `"'\rx"`],
    ['a,b', '"a,b"'],
    ['say "hi"', '"say ""hi"""'],
    ['line\nbreak', '"line\nbreak"'],
    ['plain', 'plain'],
    [-5, '-5'],
  ])('csvCell(%j) is %j', (value, expected) => {
    expect(csvCell(value)).toBe(expected);
  });

  it.each([
    [0, '0x00000000', '0x00000000'],
    [0xabcd, '0x0000abcd', '0x0000ABCD'],
    [0x8001f00e, '0x8001f00e', '0x8001F00E'],
    [-1, '0xffffffff', '0xFFFFFFFF'],
    [2 ** 32 + 5, '0x00000005', '0x00000005'],
  ])('hex32(%d) is %s, hex32Upper %s', (value, lower, upper) => {
    expect(hex32(value)).toBe(lower);
    expect(hex32Upper(value)).toBe(upper);
  });

  it.each([
    ['a|b', 'a\\|b'],
    ['a\r\n\r\nb\nc', 'a b c'],
    ['back\\slash', 'back\\slash'],
  ])('markdownCell(%j) is %j', (value, expected) => {
    expect(markdownCell(value)).toBe(expected);
  });

  const intl = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });
  it.each([
    0,
    -0,
    7,
    999,
    1000,
    -1000,
    12_345,
    1_234_567,
    -987_654_321,
    Number.MAX_SAFE_INTEGER,
    -Number.MAX_SAFE_INTEGER,
    2 ** 53,
    1e21,
    0.4,
    -0.4,
    1.5,
    2.5,
    -2.5,
    999.5,
    NaN,
    Infinity,
    -Infinity,
  ])('enUsWhole(%d) writes what Intl writes', (value) => {
    expect(enUsWhole(value)).toBe(intl.format(value));
  });
});

describe('buildMetricsCsv', () => {
  it('writes the golden file for the hand-made snapshot', () => {
    expectGolden('metrics.csv', buildMetricsCsv(reportSnapshot().records, 16_000_000));
  });

  it('leaves time cells empty without a clock and writes only the header for no records', () => {
    const csv = buildMetricsCsv([metricRecord()], 0);
    expect(csv.split('\n')[1]?.split(',')[13]).toBe('');
    expect(buildMetricsCsv([], 0).split('\n')).toHaveLength(2);
  });
});

describe('buildMarkdownReport', () => {
  const base: ReportContext = {
    dump: reportSnapshot(),
    generatedAt: new Date(Date.UTC(2026, 11, 14, 3, 4, 5, 6)),
    sourceLabel: 'Hardware capture',
  };

  it('writes the golden report with budgets and static timing', () => {
    expectGolden(
      'report.md',
      buildMarkdownReport({
        ...base,
        topCount: 2,
        budgetRows: [
          {
            functionName: 'a|b',
            budget: 100,
            observedMax: 120,
            firmwareBreaches: 3,
            usedPercent: 120,
            status: 'BREACH',
            source: 'korvane',
            headroom: -20,
          },
          {
            functionName: 'c',
            budget: null,
            observedMax: 5,
            firmwareBreaches: 0,
            usedPercent: null,
            status: 'NO BUDGET',
            source: null,
            headroom: null,
          },
        ],
        wcetRows: [
          {
            functionName: 'g',
            measured: 1250,
            estimate: 1200,
            status: 'EXCEEDS ESTIMATE',
            headroom: -50,
            overrun: 50,
            severity: 'MARGINAL',
            percent: -4.17,
          },
          {
            functionName: 'h',
            measured: null,
            estimate: 7,
            status: 'NO MEASUREMENT',
            headroom: null,
            overrun: null,
            severity: null,
            percent: null,
          },
        ],
        wcetNote: 'Estimates from wcet.csv at 16,000,000 Hz.',
      }),
    );
  });

  it('falls back to the firmware breach table, then to no budget section', () => {
    const noBudgets = buildMarkdownReport({ ...base, budgetRows: [] });
    expect(noBudgets).toContain(
      '## SLA breaches\n\n| Function | Budget cycles | Breaches | Max cycles |\n|---|---:|---:|---:|\n| =cmd\\|x | 180 | 2 | 200 |\n',
    );
    const quiet = buildMarkdownReport({
      ...base,
      dump: snapshotOf([metricRecord()], { frequency: 0 }),
    });
    expect(quiet).not.toContain('## SLA');
    expect(quiet).toContain('- Clock: unknown\n');
    expect(quiet).toContain('| task_run | main | 10 | 1000 | 200 | — | 190 |\n');
    expect(quiet).not.toContain('ELF CRC-32');
    expect(quiet.endsWith('|\n')).toBe(true);
  });
});
