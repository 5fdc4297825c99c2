import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { isAnalysisSidecarName, parseAnalysisSidecar } from './analysisSidecar';
import { parseCsv } from './parseCsv';
import { readWcetEstimateCsv } from './wcetEstimateCsv';

const fixture = (name: string) =>
  readFileSync(join(__dirname, '../../../tests/fixtures/static-timing', name), 'utf8');

describe('parseCsv', () => {
  it.each([
    [
      'plain rows',
      'a,b\n1,2',
      [
        ['a', 'b'],
        ['1', '2'],
      ],
    ],
    ['CRLF and a lone CR end rows once', 'a\r\nb\rc\n', [['a'], ['b'], ['c']]],
    ['a byte-order mark is dropped', '\uFEFFa,b', [['a', 'b']]],
    ['blank rows vanish', 'a\n\n , \nb', [['a'], ['b']]],
    [
      'quoted commas, quotes and line breaks',
      '"x,y","say ""hi""","l1\r\nl2"',
      [['x,y', 'say "hi"', 'l1\r\nl2']],
    ],
    ['an empty quoted field', '"",b', [['', 'b']]],
    ['a trailing comma keeps an empty cell', 'a,\n', [['a', '']]],
  ])('%s', (_name, text, rows) => {
    expect(parseCsv(text)).toEqual(rows);
  });

  it.each([
    ['text after a closing quote', '"a"x,b', 'Malformed CSV quoting.'],
    ['a quote after a closing quote', '"a" "b"', 'Malformed CSV quoting.'],
    ['a quote inside an unquoted field', 'ab"c', 'Malformed CSV quoting.'],
    ['open quotes at the end', 'a,"b\nc', 'Unterminated quoted CSV field.'],
  ])('refuses %s', (_name, text, message) => {
    expect(() => parseCsv(text)).toThrow(message);
  });
});

describe('readWcetEstimateCsv', () => {
  it('reads the fixture: BOM, CRLF, quoted fields, blank rows, extra columns', () => {
    expect(readWcetEstimateCsv(fixture('pellumax_wcet.csv'))).toEqual([
      { functionName: 'FOC_ControlLoop', cycles: 1500 },
      { functionName: 'Task_"Quoted"', cycles: 2400 },
      { functionName: 'ADC1_COMP_IRQHandler', cycles: 140 },
    ]);
  });

  it('accepts 0 and trims cells', () => {
    expect(readWcetEstimateCsv(' function , max_cycles \n f , 0 ')).toEqual([
      { functionName: 'f', cycles: 0 },
    ]);
  });

  const expectedColumns =
    'Expected pellumax WCET CSV columns: function and max_cycles. Scenario-based results.csv is not supported.';
  it.each([
    ['no rows', '', 'WCET CSV has no estimates.'],
    ['a header only', 'function,max_cycles\n', 'WCET CSV has no estimates.'],
    ['a repeated column', 'function,max_cycles,function\nf,1,g', 'Duplicate CSV columns.'],
    ['neither column set', 'name,cycles\nf,1', expectedColumns],
    ['a case-different column', 'Function,max_cycles\nf,1', expectedColumns],
    ['a fraction', 'function,max_cycles\nf,12.5', 'Invalid WCET estimate on CSV row 2.'],
    ['a negative value', 'function,max_cycles\nf,-3', 'Invalid WCET estimate on CSV row 2.'],
    ['an exponent', 'function,max_cycles\nf,1e3', 'Invalid WCET estimate on CSV row 2.'],
    [
      'beyond a safe integer',
      'function,max_cycles\nf,9007199254740993',
      'Invalid WCET estimate on CSV row 2.',
    ],
    ['an empty name', 'function,max_cycles\n ,5', 'Invalid WCET estimate on CSV row 2.'],
    ['a short row', 'function,max_cycles\nf', 'Invalid WCET estimate on CSV row 2.'],
    [
      'blank lines do not shift row numbers',
      'function,max_cycles\nf,1\n\n\ng,x',
      'Invalid WCET estimate on CSV row 3.',
    ],
    [
      'a repeated function',
      'function,max_cycles\nf,1\nf,2',
      'Duplicate function "f"; select one analysis context before import.',
    ],
  ])('refuses %s', (_name, text, message) => {
    expect(() => readWcetEstimateCsv(text)).toThrow(message);
  });
});

describe('analysis sidecar', () => {
  it.each([
    ['run.analysis.json', true],
    ['RUN.Analysis.JSON', true],
    ['x.json', false],
    ['analysis.json.bak', false],
  ])('%s is a sidecar name: %s', (name, expected) => {
    expect(isAnalysisSidecarName(name)).toBe(expected);
  });

  it('reads the fixture with upper-case hashes stored in lower case', () => {
    expect(parseAnalysisSidecar(fixture('firmware.analysis.json'))).toEqual({
      elfSha256: `cd${'0'.repeat(61)}1`,
      csvSha256: `ef${'0'.repeat(61)}2`,
      configSha256: `01${'0'.repeat(61)}3`,
      clockHz: 170_000_000,
      model: 'cortex-m4 pipeline',
      includeProfilerHooks: true,
    });
  });

  const hash = 'a'.repeat(64);
  const good = {
    analysis_kind: 'static_timing_estimate',
    schema_version: 1,
    cpu_clock_hz: 16_000_000,
    elf_sha256: hash,
    csv_sha256: hash,
    config_sha256: hash,
  };
  const text = (fields: object) => JSON.stringify({ ...good, ...fields });

  it('defaults the optional fields; hooks only for exactly true', () => {
    const sidecar = parseAnalysisSidecar(`\uFEFF${text({ include_profiler_hooks: 'true' })}`);
    expect(sidecar.model).toBe('');
    expect(sidecar.includeProfilerHooks).toBe(false);
  });

  const notSidecar =
    'Not a static timing analysis sidecar (analysis_kind must be "static_timing_estimate").';
  it.each([
    ['broken JSON', '{', 'Analysis sidecar is not valid JSON.'],
    ['an array', '[]', notSidecar],
    ['a wrong kind', text({ analysis_kind: 'x' }), notSidecar],
    ['kind before version', text({ analysis_kind: 'x', schema_version: 2 }), notSidecar],
    ['schema 2', text({ schema_version: 2 }), 'Unsupported analysis sidecar schema_version.'],
    [
      'a text clock',
      text({ cpu_clock_hz: '16000000' }),
      'Analysis sidecar has an invalid cpu_clock_hz.',
    ],
    ['a zero clock', text({ cpu_clock_hz: 0 }), 'Analysis sidecar has an invalid cpu_clock_hz.'],
    [
      'a fractional clock',
      text({ cpu_clock_hz: 1.5 }),
      'Analysis sidecar has an invalid cpu_clock_hz.',
    ],
    [
      'a short ELF hash',
      text({ elf_sha256: 'abc' }),
      'Analysis sidecar has an invalid elf_sha256.',
    ],
    [
      'the first bad hash is named',
      text({ csv_sha256: 1, config_sha256: 'x' }),
      'Analysis sidecar has an invalid csv_sha256.',
    ],
    [
      'a missing config hash',
      text({ config_sha256: undefined }),
      'Analysis sidecar has an invalid config_sha256.',
    ],
  ])('refuses %s', (_name, input, message) => {
    expect(() => parseAnalysisSidecar(input)).toThrow(message);
  });
});
