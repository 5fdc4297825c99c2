import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import { computeSlaRows } from './budgets';
import { metricRecord } from '../../model/testing/snapshots';
import { SlaBudgetsPanel, type SlaBudgetsPanelProps } from './SlaBudgetsPanel';

const rows = computeSlaRows(
  [
    metricRecord({ functionName: 'uart_isr', maxCycles: 1300 }),
    metricRecord({ functionName: 'adc_read', maxCycles: 5, slaBreaches: 2 }),
    metricRecord({ functionName: 'crc', maxCycles: 950, budgetCycles: 1000 }),
    metricRecord({ functionName: 'idle', maxCycles: 10 }),
  ],
  new Map([['uart_isr', 1000]]),
);

function renderPanel(props: Partial<SlaBudgetsPanelProps> = {}) {
  const handlers = {
    onWarnPercentChange: vi.fn(),
    onSetBudget: vi.fn(),
    onSuggest: vi.fn(),
    onClearKorvane: vi.fn(),
    confirm: vi.fn(() => true),
  };
  const all: SlaBudgetsPanelProps = {
    rows,
    warnPercent: 90,
    hasKorvaneBudgets: true,
    isDemo: false,
    frequency: 0,
    displayUnit: 'cycles',
    ...handlers,
    ...props,
  };
  const view = render(<SlaBudgetsPanel {...all} />);
  return {
    ...handlers,
    rerender: (more: Partial<SlaBudgetsPanelProps>) =>
      view.rerender(<SlaBudgetsPanel {...all} {...more} />),
  };
}

const button = (name: string) => screen.getByRole('button', { name });
const spin = (name: string) => screen.getByRole<HTMLInputElement>('spinbutton', { name });
const cellsOf = (name: string) =>
  within(screen.getByRole('row', { name: new RegExp(`^${name} `) }))
    .getAllByRole('cell')
    .map((cell) => cell.textContent);

describe('SlaBudgetsPanel', () => {
  it('shows the empty state without a snapshot, with only nothing to do', () => {
    renderPanel({ rows: [], hasKorvaneBudgets: false, isDemo: true });
    expect(screen.getByRole('status')).toHaveTextContent(
      'No measurements loaded; budget status is unavailable.',
    );
    expect(screen.getByText('Load or capture a snapshot to set budgets.')).toBeInTheDocument();
    expect(screen.queryByRole('table')).toBeNull();
    expect(screen.getByText(/Demo data is simulated\.$/)).toBeInTheDocument();
    for (const name of ['Fill missing budgets', 'Replace all budgets', 'Clear Korvane budgets'])
      expect(button(name)).toBeDisabled();
  });

  it('lists each function with its status, budget, headroom and source', () => {
    renderPanel();
    expect(screen.getByRole('status')).toHaveTextContent(
      '2 breach · 1 at risk · 0 ok · 1 without budget',
    );
    expect(screen.getAllByRole('columnheader').map((th) => th.textContent)).toEqual([
      'Function',
      'Status',
      'Budget (cycles)',
      'Observed max',
      'Headroom',
      'Used',
      'Source',
    ]);
    expect(cellsOf('uart_isr')).toEqual([
      'BREACH',
      '1,000 c',
      '1,300 c',
      '-300 c',
      '130.0%',
      'korvane',
    ]);
    expect(cellsOf('adc_read')).toEqual(['BREACH (fw 2x)', '', '5 c', 'N/A', 'N/A', '—']);
    expect(cellsOf('crc')).toEqual(['AT RISK', '1,000 c', '950 c', '50 c', '95.0%', 'firmware']);
    expect(spin('Budget for uart_isr').value).toBe('1000');
    expect(spin('Budget for idle').placeholder).toBe('none');
  });

  it('sets, removes or restores a budget when its field is left', () => {
    const { onSetBudget } = renderPanel();
    const leave = (name: string, value: string) => {
      fireEvent.change(spin(name), { target: { value } });
      fireEvent.blur(spin(name));
    };
    leave('Budget for idle', '40');
    leave('Budget for uart_isr', '');
    leave('Budget for crc', '12.5');
    expect(onSetBudget.mock.calls).toEqual([
      ['idle', 40],
      ['uart_isr', null],
    ]);
    expect(spin('Budget for crc').value).toBe('1000');
  });

  it('takes a threshold from 1 to 100 and ignores anything else', () => {
    const { onWarnPercentChange, rerender } = renderPanel();
    const threshold = spin('At-risk threshold (% of budget used)');
    for (const value of ['', '0', '75', '101', '99.5'])
      fireEvent.change(threshold, { target: { value } });
    expect(onWarnPercentChange.mock.calls).toEqual([[75], [99.5]]);
    // A threshold set elsewhere (a workspace) shows in the field.
    rerender({ warnPercent: 80 });
    expect(threshold.value).toBe('80');
  });

  it('suggests with the margin, asking before replacing, and clears', () => {
    const { onSuggest, onClearKorvane, confirm } = renderPanel();
    const margin = spin('Suggest budgets: observed max + margin (%)');
    expect(margin.value).toBe('10');
    fireEvent.click(button('Fill missing budgets'));
    fireEvent.change(margin, { target: { value: '0' } });
    fireEvent.click(button('Replace all budgets'));
    confirm.mockReturnValueOnce(false);
    fireEvent.click(button('Replace all budgets'));
    expect(confirm).toHaveBeenCalledWith('Replace every budget with observed max + margin?');
    expect(onSuggest.mock.calls).toEqual([
      [10, false],
      [0, true],
    ]);
    fireEvent.change(margin, { target: { value: '1001' } });
    expect(button('Fill missing budgets')).toBeDisabled();
    expect(button('Replace all budgets')).toBeDisabled();
    fireEvent.click(button('Clear Korvane budgets'));
    expect(onClearKorvane).toHaveBeenCalledOnce();
  });
});
