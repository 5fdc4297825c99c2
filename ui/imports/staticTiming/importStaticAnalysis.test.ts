/// <reference types="node" />
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it, vi } from 'vitest';
import { importStaticAnalysisFile, type StaticAnalysisImportHost } from './importStaticAnalysis';

const fixtureBytes = (name: string) =>
  readFileSync(join(__dirname, '../../../tests/fixtures/static-timing', name));

function fakeHost() {
  return {
    setStatusMessage: vi.fn(),
    showOperationError: vi.fn(),
    setStaticAnalysis: vi.fn(),
    setAnalysisSidecar: vi.fn(),
    setAnalysisClockText: vi.fn(),
    showStaticTimingView: vi.fn(),
  } satisfies StaticAnalysisImportHost;
}

describe('importStaticAnalysisFile', () => {
  it('imports a WCET CSV with the SHA-256 of its bytes', async () => {
    const bytes = fixtureBytes('pellumax_wcet.csv');
    const host = fakeHost();
    expect(await importStaticAnalysisFile(host, new File([bytes], 'wcet.csv'))).toBe(true);
    expect(host.setStaticAnalysis).toHaveBeenCalledWith({
      name: 'wcet.csv',
      estimates: expect.any(Array),
      csvSha256: createHash('sha256').update(bytes).digest('hex'),
    });
    expect(host.setAnalysisClockText).toHaveBeenCalledWith('');
    expect(host.showStaticTimingView).toHaveBeenCalled();
    expect(host.setStatusMessage).toHaveBeenCalledWith(
      'Loaded 3 static estimates from wcet.csv. Load its .analysis.json sidecar to verify it, or set the analysis clock manually.',
    );
  });

  it('imports a scenario report by content, with the first context and all variants', async () => {
    const host = fakeHost();
    await importStaticAnalysisFile(host, new File([fixtureBytes('results.csv')], 'r.csv'));
    expect(host.setStaticAnalysis.mock.calls[0]?.[0]).toMatchObject({
      name: 'r.csv',
      estimates: [],
      csvSha256: null,
      scenario: { selection: { context: 0, variant: '' } },
    });
    expect(host.setStatusMessage).toHaveBeenCalledWith(
      'Loaded scenario report r.csv (6 results). Select release, role, scenario, and variant; load the analysed ELF to verify the build.',
    );
  });

  it('imports a sidecar by name and leaves the estimates and clock text alone', async () => {
    const host = fakeHost();
    const file = new File([fixtureBytes('firmware.analysis.json')], 'fw.analysis.json');
    expect(await importStaticAnalysisFile(host, file)).toBe(true);
    expect(host.setAnalysisSidecar).toHaveBeenCalledWith({
      name: 'fw.analysis.json',
      data: expect.objectContaining({ clockHz: 170_000_000 }),
    });
    expect(host.setStaticAnalysis).not.toHaveBeenCalled();
    expect(host.setAnalysisClockText).not.toHaveBeenCalled();
    expect(host.setStatusMessage).toHaveBeenCalledWith(
      'Loaded analysis sidecar fw.analysis.json (clock 170,000,000 Hz). Load the matching CSV and ELF to verify them.',
    );
  });

  it.each([
    [
      'a sidecar not named .analysis.json is read as a CSV',
      'x.json',
      fixtureBytes('firmware.analysis.json'),
      'Malformed CSV quoting.',
    ],
    [
      'a malformed row',
      'w.csv',
      Buffer.from('function,max_cycles\nf,1\ng,-3\n'),
      'Invalid WCET estimate on CSV row 3.',
    ],
  ])('%s: reports the error and changes nothing', async (_name, fileName, bytes, detail) => {
    const host = fakeHost();
    expect(await importStaticAnalysisFile(host, new File([bytes], fileName))).toBe(false);
    expect(host.showOperationError).toHaveBeenCalledWith(
      'Static analysis import failed',
      detail,
      'Choose a supported CSV, scenario report or analysis sidecar. Previous results are retained.',
    );
    for (const setter of [
      host.setStaticAnalysis,
      host.setAnalysisSidecar,
      host.setAnalysisClockText,
      host.showStaticTimingView,
      host.setStatusMessage,
    ]) {
      expect(setter).not.toHaveBeenCalled();
    }
  });
});
