import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import { ComparisonView, type ComparisonViewProps } from './ComparisonView';
import { compared, edge } from './testing/comparedSnapshots';

const records = [edge('pid', 'loop', { avgCycles: 100, maxCycles: 300, totalCycles: 1000 })];
const slower = [edge('pid', 'loop', { avgCycles: 116, maxCycles: 300, totalCycles: 1160 })];
// Without metadata: the gate waits for an acknowledgement.
const unidentified = (r = records) => compared(r, { extMetadata: null });

function renderView(props: Partial<ComparisonViewProps>) {
  const all: ComparisonViewProps = {
    baselineDump: null,
    currentDump: null,
    onImportBaselineFile: vi.fn(),
    ...props,
  };
  const view = render(<ComparisonView {...all} />);
  return (more: Partial<ComparisonViewProps>) =>
    view.rerender(<ComparisonView {...all} {...more} />);
}

const acknowledgement = () =>
  screen.getByRole<HTMLInputElement>('checkbox', {
    name: 'I acknowledge these provenance/scope limitations for this comparison',
  });
const banner = () => document.querySelector('.gate-banner')?.textContent;

describe('ComparisonView', () => {
  it('says what is missing when there is nothing to compare', () => {
    const rerender = renderView({});
    expect(
      screen.getByText('Load or capture a PROF-BIN snapshot to compare against a baseline.'),
    ).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Pin Current as Baseline' })).toBeNull();
    expect(screen.getByRole('button', { name: 'Load Baseline .bin' })).toBeInTheDocument();

    const onPin = vi.fn();
    rerender({ currentDump: compared(records), onPinCurrentAsBaseline: onPin });
    expect(
      screen.getByText(/^No baseline selected\. Pin the current snapshot/),
    ).toBeInTheDocument();
    expect(screen.queryByRole('table')).toBeNull();
    expect(screen.queryByRole('spinbutton')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Pin Current as Baseline' }));
    expect(onPin).toHaveBeenCalledOnce();
  });

  it('grades at the typed threshold, with 0 or nothing meaning 15', () => {
    renderView({ baselineDump: compared(records), currentDump: compared(slower) });
    expect(screen.getByText(/^Baseline Session/).textContent).toBe(
      'Baseline Session 0x1234ABCD → Current Session 0x1234ABCD | Net Workload Delta: +160 c',
    );
    expect(banner()).toBe('REGRESSION GATE FAILED (> +15% per-call Avg or Max): pid (avg +16.0%)');
    const threshold = screen.getByRole('spinbutton', { name: 'Per-call Avg / Max Gate (%)' });
    fireEvent.change(threshold, { target: { value: '20' } });
    expect(banner()).toMatch(
      /^REGRESSION GATE PASSED: No per-call Avg or Max increase exceeds \+20%/,
    );
    for (const value of ['0', '']) {
      fireEvent.change(threshold, { target: { value } });
      expect(banner()).toMatch(/^REGRESSION GATE FAILED \(> \+15%/);
    }
    expect(screen.getAllByRole('columnheader')).toHaveLength(15);
    expect(screen.getAllByRole('cell').map((cell) => cell.textContent)).toEqual([
      'REGRESSED',
      'pid',
      'loop',
      '1,000 c',
      '1,160 c',
      '+160 c',
      '+16.00%',
      '100 c',
      '116 c',
      '+16 c',
      '+16.00%',
      '300 c',
      '300 c',
      '+0 c',
      '+0.00%',
    ]);
  });

  it('keeps an acknowledgement for the same pair only', () => {
    const baseline = unidentified();
    const current = unidentified(slower);
    const rerender = renderView({ baselineDump: baseline, currentDump: current });
    expect(banner()).toMatch(/^REGRESSION GATE WITHHELD: Acknowledge/);
    fireEvent.click(acknowledgement());
    expect(banner()).toMatch(/^REGRESSION GATE FAILED/);

    // The same snapshots again, in another unit: still acknowledged.
    rerender({ baselineDump: baseline, currentDump: current, displayUnit: 'us' });
    expect(acknowledgement().checked).toBe(true);

    // A new current snapshot clears it, and going back does not bring it back.
    rerender({ baselineDump: baseline, currentDump: unidentified(slower) });
    expect(acknowledgement().checked).toBe(false);
    rerender({ baselineDump: baseline, currentDump: current });
    expect(acknowledgement().checked).toBe(false);
    expect(banner()).toMatch(/^REGRESSION GATE WITHHELD/);
  });

  it('cannot be acknowledged past a blocking reason', () => {
    renderView({
      baselineDump: compared(records, { extMetadata: null, frequency: 48_000_000 }),
      currentDump: compared(records, { extMetadata: null }),
      displayUnit: 'us',
    });
    expect(acknowledgement()).toBeDisabled();
    expect(banner()).toMatch(/^REGRESSION GATE WITHHELD: Resolve the blocking/);
    // Each side at its own clock; changes in cycles.
    const cells = screen.getAllByRole('cell').map((cell) => cell.textContent);
    expect(cells.slice(3, 6)).toEqual(['20.83 µs', '15.63 µs', '+0 c (time unavailable)']);
  });

  it('hands the chosen baseline file over and lets the same file be chosen again', () => {
    const onImportBaselineFile = vi.fn();
    const { container } = render(
      <ComparisonView
        baselineDump={null}
        currentDump={null}
        onImportBaselineFile={onImportBaselineFile}
      />,
    );
    const chooser = container.querySelector<HTMLInputElement>('input[type="file"]');
    if (!chooser) throw new Error('no chooser');
    expect(chooser.accept).toBe('.bin,.dump');
    const file = new File([new Uint8Array(4)], 'base.bin');
    fireEvent.change(chooser, { target: { files: [file] } });
    expect(onImportBaselineFile).toHaveBeenCalledWith(file);
    expect(chooser.value).toBe('');
  });
});
