import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { deriveStaticTiming } from '../../imports/staticTiming/derivedStaticTiming';
import type { ScenarioReportRow, StaticAnalysisImport } from '../../imports/staticTiming/types';
import { metricRecord } from '../../model/testing/snapshots';
import { compareWithStaticEstimates } from './compareWithStaticEstimates';
import { StaticTimingPanel, type StaticTimingPanelProps } from './StaticTimingPanel';

const hash = 'a'.repeat(64);
const csvImport: StaticAnalysisImport = {
  name: 'wcet.csv',
  estimates: [
    { functionName: 'f', cycles: 1200 },
    { functionName: 'g', cycles: 1200 },
  ],
  csvSha256: hash,
};
const sidecar = {
  name: 'wcet.analysis.json',
  data: {
    elfSha256: hash,
    csvSha256: 'b'.repeat(64),
    configSha256: hash,
    clockHz: 16_000_000,
    model: '',
    includeProfilerHooks: true,
  },
};

function renderPanel(overrides: Partial<StaticTimingPanelProps> = {}) {
  const staticAnalysis =
    overrides.staticAnalysis === undefined ? csvImport : overrides.staticAnalysis;
  const analysisSidecar = overrides.analysisSidecar ?? null;
  const analysisClockText = overrides.analysisClockText ?? '16000000';
  const derived = deriveStaticTiming({
    staticAnalysis,
    analysisSidecar,
    analysisClockText,
    snapshotElf: null,
  });
  const records = [
    metricRecord({ functionName: 'f', maxCycles: 1000 }),
    metricRecord({ functionName: 'g', maxCycles: 1250 }),
  ];
  const props: StaticTimingPanelProps = {
    staticAnalysis,
    analysisSidecar,
    derived,
    rows: compareWithStaticEstimates(
      records,
      derived.estimates ?? [],
      16_000_000,
      derived.analysisClockHz,
      100,
      derived.buildMismatch,
    ),
    isDemo: false,
    frequency: 16_000_000,
    displayUnit: 'cycles',
    analysisClockText,
    wcetAllowanceText: '100',
    onSelectScenario: vi.fn(),
    onAnalysisClockTextChange: vi.fn(),
    onWcetAllowanceTextChange: vi.fn(),
    onClear: vi.fn(),
    ...overrides,
  };
  render(<StaticTimingPanel {...props} />);
  return props;
}

describe('StaticTimingPanel', () => {
  it('without an import shows the guidance and no controls', () => {
    renderPanel({ staticAnalysis: null, isDemo: true });
    expect(
      screen.getByText(/^Load a pellumax WCET CSV or a trevanix results.csv/).textContent,
    ).toMatch(
      /not WCET certification\. Demo measurements are excluded; load or capture real telemetry\.$/,
    );
    expect(screen.queryByText('Clear WCET')).toBeNull();
    expect(screen.queryByRole('table')).toBeNull();
  });

  it('a CSV without sidecar offers the clock field and the comparison rows', () => {
    const props = renderPanel();
    expect(screen.getByText(/^Report: wcet\.csv\. Exact symbol matching/)).toBeTruthy();
    fireEvent.change(
      screen.getByLabelText('Analysis clock (Hz; or load the .analysis.json sidecar)'),
      {
        target: { value: '48000000' },
      },
    );
    expect(props.onAnalysisClockTextChange).toHaveBeenCalledWith('48000000');
    const rows = screen
      .getAllByRole('row')
      .map((row) => [...row.querySelectorAll('th, td')].map((cell) => cell.textContent));
    expect(rows).toEqual([
      [
        'Function (exact symbol)',
        'Status',
        'Measured max (cycles)',
        'Static estimate (cycles)',
        'Headroom (cycles)',
        'Headroom (%)',
        'Severity',
      ],
      ['f', 'WITHIN ESTIMATE', '1,000 c', '1,200 c', '200 c', '16.67%', 'None'],
      ['g', 'EXCEEDS ESTIMATE', '1,250 c', '1,200 c', '-50 c', '-4.17%', 'MARGINAL +50 c'],
    ]);
    fireEvent.click(screen.getByText('Clear WCET'));
    expect(props.onClear).toHaveBeenCalled();
  });

  it('a sidecar in effect shows its clock, both badges and the mismatch alert', () => {
    renderPanel({ analysisSidecar: sidecar });
    expect(screen.queryByLabelText(/^Analysis clock \(Hz/)).toBeNull();
    expect(
      screen.getByText(
        'Analysis clock 16,000,000 Hz (from wcet.analysis.json) · model unknown · includes profiler hooks',
      ),
    ).toBeTruthy();
    expect(screen.getByText('Sidecar CSV mismatch').className).toContain('tone-badge--danger');
    expect(screen.getByRole('alert').textContent).toMatch(
      /The CSV was modified or belongs to a different analysis\.$/,
    );
    expect(screen.getAllByText('BUILD MISMATCH')).toHaveLength(2);
  });

  it('a scenario report offers its contexts and variants and resets the variant on a new context', () => {
    const row = (o: Partial<ScenarioReportRow>): ScenarioReportRow => ({
      release: 'r1',
      role: 'app',
      scenario: 's',
      root: 'f',
      variant: '',
      cycles: 1,
      clockHz: 16_000_000,
      elfSha256: hash,
      configSha256: 'c0ffee0123456789',
      ...o,
    });
    const scenarioImport: StaticAnalysisImport = {
      name: 'results.csv',
      estimates: [],
      csvSha256: null,
      scenario: {
        report: {
          rows: [row({ variant: 'fast' }), row({ variant: 'safe' }), row({ scenario: 't' })],
        },
        selection: { context: 0, variant: 'safe' },
      },
    };
    const props = renderPanel({ staticAnalysis: scenarioImport });
    const contexts = screen.getByLabelText('Release · role · scenario');
    expect(
      within(contexts)
        .getAllByRole('option')
        .map((o) => o.textContent),
    ).toEqual(['r1 · app · s', 'r1 · app · t']);
    expect(
      within(screen.getByLabelText('Variant'))
        .getAllByRole('option')
        .map((o) => o.textContent),
    ).toEqual(['All variants', 'fast', 'safe']);
    expect(
      screen.getByText(
        'Analysis clock 16,000,000 Hz (from report cpu_clock_hz) · config c0ffee012345…',
      ),
    ).toBeTruthy();
    expect(screen.getByText('Report build unverified')).toBeTruthy();
    fireEvent.change(contexts, { target: { value: '1' } });
    expect(props.onSelectScenario).toHaveBeenCalledWith({ context: 1, variant: '' });
  });
});
