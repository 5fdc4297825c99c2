import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';

import type { DumpRecord } from '../../model';
import { metricRecord } from '../../model/testing/snapshots';
import type { WcetRow } from '../wcet/compareWithStaticEstimates';
import { FunctionInspector, type FunctionInspectorProps } from './FunctionDrawer';

const fromMain = metricRecord({
  functionName: 'control_loop',
  demangledName: 'ctl::control_loop()',
  callerName: 'main',
  maxCycles: 1_300,
  callerSourceLocation: 'src/main.c:40',
  callerInlineFrames: [
    { function: 'step', file: 'src/step.h', line: 9, column: 3 },
    { function: 'main', file: 'src/main.c', line: 40, column: 1 },
  ],
});
const fromIsr = metricRecord({ functionName: 'control_loop', callerSite: 2, callerName: 'isr' });
const records = [fromMain, fromIsr];

// A list of opener buttons, one per record, as the metrics table has, with the drawer beside.
function Workbench(props: Partial<FunctionInspectorProps>) {
  const [shown, setShown] = useState<DumpRecord | null>(null);
  return (
    <>
      {records.map((record) => (
        <button key={record.callerName} type="button" onClick={() => setShown(record)}>
          {`Inspect ${record.callerName}`}
        </button>
      ))}
      <FunctionInspector
        record={shown}
        records={records}
        frequency={0}
        onClose={() => setShown(null)}
        {...props}
      />
    </>
  );
}

function openFrom(name: string) {
  const opener = screen.getByRole('button', { name });
  opener.focus();
  fireEvent.click(opener);
  return opener;
}

const drawer = () => screen.queryByRole('region', { name: 'Function inspector: control_loop' });
const closeButton = () => screen.getByRole('button', { name: 'Close function inspector' });

describe('FunctionInspector', () => {
  it('shows nothing without a record', () => {
    const { container } = render(
      <FunctionInspector record={null} records={records} frequency={0} onClose={vi.fn()} />,
    );
    expect(container).toBeEmptyDOMElement();
  });

  it('takes focus on opening and gives it back on Escape from the budget field', () => {
    render(<Workbench onUpdateBudget={vi.fn()} />);
    const opener = openFrom('Inspect main');
    expect(closeButton()).toHaveFocus();
    const field = screen.getByRole('spinbutton', { name: 'Execution budget' });
    field.focus();
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(drawer()).toBeNull();
    expect(opener).toHaveFocus();
  });

  it('gives focus back on the close button, to the opener of the record last shown', () => {
    render(<Workbench />);
    const opener = openFrom('Inspect main');
    fireEvent.click(closeButton());
    expect(drawer()).toBeNull();
    expect(opener).toHaveFocus();

    openFrom('Inspect main');
    act(() => screen.getByRole('region', { name: 'Function inspector details' }).focus());
    // Another record chosen from outside: its opener becomes the control to return to.
    const second = openFrom('Inspect isr');
    expect(closeButton()).toHaveFocus();
    fireEvent.keyDown(closeButton(), { key: 'Escape' });
    expect(second).toHaveFocus();
  });

  it('returns focus when unmounted while focus is inside', () => {
    const opener = document.createElement('button');
    document.body.append(opener);
    opener.focus();
    const { unmount } = render(
      <FunctionInspector record={fromMain} records={records} frequency={0} onClose={vi.fn()} />,
    );
    expect(closeButton()).toHaveFocus();
    unmount();
    expect(opener).toHaveFocus();
    opener.remove();
  });

  it('leaves an Escape that closed a help popover alone, and closes on the next one', () => {
    render(<Workbench />);
    const opener = openFrom('Inspect main');
    const help = screen.getByRole('button', { name: 'About SLA' });
    act(() => help.focus());
    expect(screen.getByRole('tooltip')).toBeVisible();
    fireEvent.keyDown(help, { key: 'Escape' });
    expect(screen.queryByRole('tooltip')).toBeNull();
    expect(drawer()).not.toBeNull();
    fireEvent.keyDown(help, { key: 'Escape' });
    expect(drawer()).toBeNull();
    expect(opener).toHaveFocus();
  });

  it('shows the header, figures, budget and call sites of the inspected edge', () => {
    render(<Workbench />);
    openFrom('Inspect main');
    const region = within(drawer() as HTMLElement);
    expect(region.getByRole('heading', { level: 2 })).toHaveTextContent('control_loop');
    expect(region.getByText('NO BUDGET')).toBeVisible();
    expect(region.getByText(/^ctl::control_loop\(\) · /)).toHaveTextContent(
      'ctl::control_loop() · 0x08001000 · src/task.c:10',
    );
    expect(region.queryByText('Static Timing Comparison')).toBeNull();
    // The form starts at the largest maximum of the function plus 10 %, and cannot apply.
    expect(region.getByRole('spinbutton', { name: 'Execution budget' })).toHaveValue(1_430);
    expect(region.getByRole('button', { name: 'Apply budget' })).toBeDisabled();
    expect(region.queryByRole('meter')).toBeNull();
    expect(region.getByRole('heading', { name: 'Call Sites & Parent Edges (2)' })).toBeVisible();
    const sites = within(region.getByRole('region', { name: 'Call sites and parent edges' }));
    expect(sites.getAllByRole('listitem')[0]).toHaveTextContent(
      'main · src/main.c:4010 calls' +
        'Inlined: step (src/step.h:9) ← main (src/main.c:40)' +
        'Total: 1,000 c (50.0%) · Avg: 100 c · Max: 1,300 c',
    );
    expect(sites.getAllByRole('listitem')[1]).not.toHaveTextContent('Inlined:');
    const table = region.getByRole('region', {
      name: 'Latency distribution table, scroll horizontally',
    });
    expect(within(table).getAllByRole('row')).toHaveLength(9);
  });

  it('applies a budget for the inspected function address', () => {
    const onUpdateBudget = vi.fn();
    render(<Workbench onUpdateBudget={onUpdateBudget} />);
    openFrom('Inspect isr');
    fireEvent.change(screen.getByRole('spinbutton', { name: 'Execution budget' }), {
      target: { value: '1500' },
    });
    fireEvent.click(screen.getByRole('button', { name: 'Apply budget' }));
    expect(onUpdateBudget).toHaveBeenCalledExactlyOnceWith(fromIsr.fnAddress, 1_500);
  });

  it.each<[string, Partial<WcetRow>, string | null]>([
    ['a valid comparison', { status: 'WITHIN ESTIMATE' }, null],
    [
      'a comparison without a clock',
      { status: 'CLOCK REQUIRED' },
      'Static timing gauge unavailable: CLOCK REQUIRED.',
    ],
  ])('shows static timing for %s', (_, row, hint) => {
    const comparison: WcetRow = {
      functionName: 'control_loop',
      measured: 1_300,
      estimate: 2_000,
      status: 'WITHIN ESTIMATE',
      headroom: null,
      overrun: null,
      severity: null,
      percent: null,
      ...row,
    };
    render(
      <FunctionInspector
        record={fromMain}
        records={records}
        frequency={0}
        wcetComparison={comparison}
        onClose={vi.fn()}
      />,
    );
    const meter = screen.queryByRole('meter', {
      name: 'Observed maximum versus Static timing estimate',
    });
    if (hint) {
      expect(meter).toBeNull();
      expect(screen.getByText(hint)).toBeVisible();
    } else {
      expect(meter).toHaveAttribute('aria-valuenow', '1300');
    }
    const table = screen.getByRole('region', {
      name: 'Static timing comparison table, scroll horizontally',
    });
    expect(within(table).getAllByRole('row')).toHaveLength(2);
  });
});
