import { describe, expect, it } from 'vitest';
import type { LoadedElfInfo } from '../../symbols/types';
import { verifyReportElf, verifySidecarCsv } from './analysisVerification';
import { deriveStaticTiming, type StaticTimingInputs } from './derivedStaticTiming';
import type { AnalysisSidecar, ScenarioReportRow, StaticAnalysisImport } from './types';

const hashA = 'a'.repeat(64);
const hashB = 'b'.repeat(64);
const sidecar: AnalysisSidecar = {
  elfSha256: hashA,
  csvSha256: hashA,
  configSha256: hashA,
  clockHz: 16_000_000,
  model: '',
  includeProfilerHooks: false,
};
const elf = (sha256: string | null): LoadedElfInfo => ({ name: 'fw.elf', checksum: 1, sha256 });

describe('provenance checks', () => {
  it.each([
    [
      null,
      hashA,
      'unavailable',
      'No analysis sidecar',
      'Load the matching .analysis.json to verify the CSV, build and clock.',
    ],
    [
      sidecar,
      null,
      'unavailable',
      'CSV hash unavailable',
      'SHA-256 is unavailable in this browser context.',
    ],
    [
      sidecar,
      hashA,
      'match',
      'Sidecar matches CSV',
      'CSV SHA-256 aaaaaaaaaaaa…; sidecar aaaaaaaaaaaa…. The CSV is the file that was analysed.',
    ],
    [
      sidecar,
      hashB,
      'mismatch',
      'Sidecar CSV mismatch',
      'CSV SHA-256 bbbbbbbbbbbb…; sidecar aaaaaaaaaaaa…. The CSV was modified or belongs to a different analysis.',
    ],
  ])('sidecar against CSV %#', (data, csvHash, state, label, detail) => {
    expect(verifySidecarCsv(data, csvHash)).toEqual({ state, label, detail });
  });

  it.each([
    [
      null,
      elf(hashA),
      'unavailable',
      'Report build unverified',
      'The selected report has no provenance.',
    ],
    [
      sidecar,
      null,
      'unavailable',
      'Report build unverified',
      'Load the firmware ELF to compare it with the analysed build.',
    ],
    [
      sidecar,
      elf(null),
      'unavailable',
      'Report build unverified',
      'SHA-256 is unavailable in this browser context; the ELF cannot be compared.',
    ],
    [
      sidecar,
      elf(hashA),
      'match',
      'Report ELF matches',
      'fw.elf SHA-256 aaaaaaaaaaaa…; report aaaaaaaaaaaa…. The analysed and loaded ELF files are identical.',
    ],
    [
      sidecar,
      elf(hashB),
      'mismatch',
      'Report ELF mismatch',
      'fw.elf SHA-256 bbbbbbbbbbbb…; report aaaaaaaaaaaa…. The estimates describe a different firmware build.',
    ],
  ])('report against ELF %#', (provenance, loaded, state, label, detail) => {
    expect(verifyReportElf(provenance, loaded)).toEqual({ state, label, detail });
  });
});

describe('deriveStaticTiming', () => {
  const csvImport: StaticAnalysisImport = {
    name: 'wcet.csv',
    estimates: [{ functionName: 'f', cycles: 10 }],
    csvSha256: hashA,
  };
  const row = (overrides: Partial<ScenarioReportRow>): ScenarioReportRow => ({
    release: 'r',
    role: 'app',
    scenario: 's',
    root: 'f',
    variant: '',
    cycles: 7,
    clockHz: 48_000_000,
    elfSha256: hashA,
    configSha256: 'c',
    ...overrides,
  });
  const scenarioImport = (rows: ScenarioReportRow[]): StaticAnalysisImport => ({
    name: 'results.csv',
    estimates: [],
    csvSha256: null,
    scenario: { report: { rows }, selection: { context: 0, variant: '' } },
  });
  const inputs = (overrides: Partial<StaticTimingInputs>): StaticTimingInputs => ({
    staticAnalysis: null,
    analysisSidecar: null,
    analysisClockText: '',
    snapshotElf: null,
    ...overrides,
  });

  it('without imports derives nothing', () => {
    const derived = deriveStaticTiming(
      inputs({ analysisSidecar: { name: 'x.analysis.json', data: sidecar } }),
    );
    expect(derived).toMatchObject({
      estimates: null,
      sidecarInEffect: null,
      buildCheck: null,
      csvCheck: null,
      buildMismatch: false,
    });
  });

  it.each([
    ['', 0],
    ['16000000', 16_000_000],
    ['abc', NaN],
  ])('a CSV without sidecar takes the typed clock %j', (text, clock) => {
    const derived = deriveStaticTiming(
      inputs({ staticAnalysis: csvImport, analysisClockText: text }),
    );
    expect(derived.analysisClockHz).toBe(clock);
    expect(derived.csvCheck?.label).toBe('No analysis sidecar');
    expect(derived.buildCheck).toBeNull();
  });

  it('a sidecar in effect gives the clock and both checks; a mismatch flags the build', () => {
    const derived = deriveStaticTiming(
      inputs({
        staticAnalysis: { ...csvImport, csvSha256: hashB },
        analysisSidecar: { name: 'x.analysis.json', data: sidecar },
        analysisClockText: '5',
        snapshotElf: elf(hashA),
      }),
    );
    expect(derived).toMatchObject({
      estimates: csvImport.estimates,
      analysisClockHz: 16_000_000,
      buildMismatch: true,
    });
    expect(derived.csvCheck?.state).toBe('mismatch');
    expect(derived.buildCheck?.state).toBe('match');
  });

  it('a scenario report takes its provenance and ignores the sidecar', () => {
    const derived = deriveStaticTiming(
      inputs({
        staticAnalysis: scenarioImport([row({})]),
        analysisSidecar: { name: 'x.analysis.json', data: sidecar },
        snapshotElf: elf(hashB),
      }),
    );
    expect(derived).toMatchObject({
      estimates: [{ functionName: 'f', cycles: 7 }],
      analysisClockHz: 48_000_000,
      sidecarInEffect: null,
      csvCheck: null,
      buildMismatch: true,
      selectionError: null,
    });
  });

  it('a failing selection gives its text, no estimates and clock 0', () => {
    const derived = deriveStaticTiming(
      inputs({ staticAnalysis: scenarioImport([row({ variant: 'a' }), row({ variant: 'b' })]) }),
    );
    expect(derived).toMatchObject({
      estimates: null,
      provenance: null,
      analysisClockHz: 0,
      selectionError: 'Root "f" has multiple variants; select one variant.',
    });
    expect(derived.buildCheck?.detail).toBe('The selected report has no provenance.');
  });
});
