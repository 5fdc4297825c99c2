import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import type { DumpRecord } from '../../model';
import { MetricsTable } from './MetricsTable';
import { metricRecord, syntheticRecords } from '../../model/testing/snapshots';

function table(
  records: readonly DumpRecord[],
  props: Partial<Parameters<typeof MetricsTable>[0]> = {},
) {
  const onSelectRecord = vi.fn();
  const view = render(
    <MetricsTable
      records={records}
      frequency={0}
      selectedAddress={null}
      onSelectRecord={onSelectRecord}
      {...props}
    />,
  );
  return { ...view, onSelectRecord };
}

function shownNames(): string[] {
  return screen.getAllByRole('button', { name: /^Inspect / }).map((b) => b.textContent ?? '');
}

function sortState(label: string): string | null {
  return (
    screen
      .getByRole('button', { name: `Sort by ${label}` })
      .closest('th')
      ?.getAttribute('aria-sort') ?? null
  );
}

const trio = [
  metricRecord({ functionName: 'beta', totalCycles: 10, callCount: 7 }),
  metricRecord({ functionName: 'alpha', totalCycles: 30, callCount: 1 }),
  metricRecord({ functionName: 'gamma', totalCycles: 20, callCount: 4 }),
];

describe('MetricsTable', () => {
  it('starts by total descending and cycles the sort over three activations', () => {
    table(trio);
    expect(shownNames()).toEqual(['alpha', 'gamma', 'beta']);
    expect(sortState('Total')).toBe('descending');

    fireEvent.click(screen.getByRole('button', { name: 'Sort by Function' }));
    expect(shownNames()).toEqual(['gamma', 'beta', 'alpha']);
    expect(sortState('Function')).toBe('descending');
    expect(sortState('Total')).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'Sort by Function' }));
    expect(shownNames()).toEqual(['alpha', 'beta', 'gamma']);
    expect(sortState('Function')).toBe('ascending');

    fireEvent.click(screen.getByRole('button', { name: 'Sort by Calls' }));
    expect(shownNames()).toEqual(['beta', 'gamma', 'alpha']);
    expect(sortState('Calls')).toBe('descending');
    expect(sortState('Function')).toBeNull();
  });

  it.each<[string, DumpRecord[], string, string]>([
    ['no records', [], '', 'No metric records are available in this snapshot.'],
    ['a filter that matches nothing', trio, 'nothing', 'No functions match the current filter.'],
  ])('empty state with %s', (_name, records, filter, text) => {
    table(records, { visibleColumns: ['caller', 'sla'] });
    fireEvent.change(screen.getByRole('textbox', { name: 'Filter metrics' }), {
      target: { value: filter },
    });
    const cell = screen.getByText(text);
    expect(cell).toHaveAttribute('colspan', '6');
    expect(screen.getByRole('table')).toHaveAttribute('aria-rowcount', '2');
  });

  it('highlights every caller edge of the selected function', () => {
    const records = [
      metricRecord({ fnAddress: 0x100, callerSite: 1 }),
      metricRecord({ fnAddress: 0x200, callerSite: 1, functionName: 'other' }),
      metricRecord({ fnAddress: 0x100, callerSite: 2 }),
      metricRecord({ fnAddress: 0x100, callerSite: 3 }),
    ];
    const { container } = table(records, { selectedAddress: 0x100 });
    expect(container.querySelectorAll('.metrics-row--selected')).toHaveLength(3);
  });

  it('selects once from the name button and once from the row', () => {
    const { onSelectRecord } = table(trio);
    const button = screen.getByRole('button', { name: 'Inspect gamma, caller main' });
    fireEvent.click(button);
    expect(onSelectRecord).toHaveBeenCalledTimes(1);
    expect(onSelectRecord).toHaveBeenLastCalledWith(trio[2]);
    fireEvent.click(button.closest('tr')?.querySelector('.metrics-max') as Element);
    expect(onSelectRecord).toHaveBeenCalledTimes(2);
  });

  it('renders a window of a large snapshot with the whole table described', () => {
    const records = syntheticRecords(10_000);
    table(records);
    const grid = screen.getByRole('table');
    expect(grid).toHaveAttribute('aria-rowcount', '10001');
    const rows = within(grid).getAllByRole('row');
    expect(rows.length).toBeLessThan(100);
    expect(rows[0]).toHaveAttribute('aria-rowindex', '1');
    expect(rows[1]).toHaveAttribute('aria-rowindex', '2');
    expect(rows.at(-1)).toHaveAttribute('aria-rowindex', String(rows.length));
  });

  it('shows the meta line, the share and the estimates of a row', () => {
    const record = metricRecord({
      functionName: '_ZN4task3runEv',
      demangledName: 'task::run()',
      callCount: 3,
      buckets: [0, 0, 0, 0, 0, 0, 0, 0],
    });
    table([record, metricRecord({ totalCycles: 3000 })]);
    const row = screen
      .getByRole('button', { name: 'Inspect _ZN4task3runEv, caller main' })
      .closest('tr') as HTMLElement;
    expect(row.querySelector('.metrics-meta')?.textContent).toBe(
      'task::run() · 0x08001000 · src/task.c:10',
    );
    expect(row.textContent).toContain('25.0%');
    expect(row.textContent).toContain('σ est. unavailable');
    expect(row.querySelector('.metrics-sparkline')).toHaveAttribute(
      'title',
      'Buckets: [0, 0, 0, 0, 0, 0, 0, 0]',
    );
  });
});
