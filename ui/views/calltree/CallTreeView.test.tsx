import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import type { DumpRecord } from '../../model';
import { CallTreeView } from './CallTreeView';
import { completeCallGraph, edgeBuilder } from './testing/callGraphs';

// main calls task at two sites and isr_entry (no record of its own) calls irq_work.
function fixture() {
  const e = edgeBuilder();
  const main = e('main', '<root>', 100);
  const taskA = e('task', 'main+0x10', 500);
  const taskB = e('task', 'main+0x20', 300);
  const irq = e('irq_work', 'isr_entry', 200);
  return { main, taskA, taskB, irq, records: [main, taskA, taskB, irq] };
}

function view(records: readonly DumpRecord[], selectedRecord: DumpRecord | null = null) {
  const onInspectRecord = vi.fn();
  const rendered = render(
    <CallTreeView
      records={records}
      frequency={0}
      selectedRecord={selectedRecord}
      onInspectRecord={onInspectRecord}
    />,
  );
  return { ...rendered, onInspectRecord };
}

const table = () => screen.getByRole('region', { name: 'Call tree table, scroll horizontally' });
const rowNames = () =>
  within(table())
    .getAllByRole('row')
    .slice(1)
    .map((row) => row.querySelector('.calltree-name')?.textContent);
const rowOf = (name: string, nth = 0) =>
  within(table()).getAllByRole('button', { name })[nth]?.closest('tr') as HTMLElement;
const tileOf = (name: string, nth = 0) =>
  screen.getAllByRole('button', { name: new RegExp(`^${name}, caller`) })[nth] as HTMLElement;

describe('CallTreeView', () => {
  it('shows the tree expanded, collapses and expands nodes, and restores all', () => {
    const { main, taskA, taskB } = fixture();
    view([main, taskA, taskB]);
    expect(rowNames()).toEqual(['main', 'task', 'task']);
    const toggle = screen.getByRole('button', { name: 'Collapse main' });
    expect(toggle).toHaveAttribute('aria-expanded', 'true');

    fireEvent.click(toggle);
    expect(rowNames()).toEqual(['main']);
    expect(screen.getByRole('button', { name: 'Expand main' })).toHaveAttribute(
      'aria-expanded',
      'false',
    );
    fireEvent.click(screen.getByRole('button', { name: '[+] Expand All' }));
    expect(rowNames()).toEqual(['main', 'task', 'task']);
    fireEvent.click(screen.getByRole('button', { name: '[-] Collapse All' }));
    expect(rowNames()).toEqual(['main']);
  });

  it('writes a row’s cells, with a disabled name for a virtual entry point', () => {
    const { irq, main } = fixture();
    view([main, irq]);
    const entry = rowOf('isr_entry [entrypoint]');
    expect(within(entry).getByRole('button', { name: 'isr_entry [entrypoint]' })).toBeDisabled();
    expect(entry).toHaveTextContent('σ est. unavailable');
    const cells = within(rowOf('irq_work')).getAllByRole('cell');
    expect(cells.map((c) => c.textContent)).toEqual([
      `irq_work0x${irq.fnAddress.toString(16).toUpperCase().padStart(8, '0')}`,
      '10',
      '200 c',
      '200 c',
      `${irq.maxCycles} c`,
      '+5 c σ est. unavailable',
      '66.7%',
    ]);
  });

  it('inspects a tile’s or a name’s record and marks its tile and row', () => {
    const { records, taskB, main } = fixture();
    // jsdom lays nothing out and has no scrolling; the browser test checks where the row ends up.
    const scrolled: Element[] = [];
    Element.prototype.scrollIntoView = function (this: Element) {
      scrolled.push(this);
    };
    const { onInspectRecord } = view(records);
    fireEvent.click(screen.getByRole('button', { name: 'Collapse main' }));
    fireEvent.click(tileOf('task'));
    expect(onInspectRecord).toHaveBeenLastCalledWith(records[1]);
    // Inspecting expands every node again.
    expect(rowOf('task', 0)).toHaveClass('calltree-row--selected');
    expect(rowOf('task', 1)).toHaveClass('calltree-row--call-site');
    expect(scrolled).toEqual([rowOf('task', 0)]);

    fireEvent.click(within(rowOf('task', 1)).getByRole('button', { name: 'task' }));
    expect(onInspectRecord).toHaveBeenLastCalledWith(taskB);
    expect(rowOf('task', 1)).toHaveClass('calltree-row--selected');
    const pressed = screen.getAllByRole('button', { pressed: true });
    expect(pressed).toHaveLength(1);
    expect(pressed[0]).toHaveAccessibleName(/^task, caller main\+0x20, 27\.3% of self cycles$/);
    expect(screen.getByText('Caller: main+0x20')).toBeInTheDocument();

    fireEvent.click(within(rowOf('main')).getByRole('button', { name: 'main' }));
    expect(onInspectRecord).toHaveBeenLastCalledWith(main);
  });

  it('highlights every edge of a hovered function with several callers, and none of one with one', () => {
    const { records, main } = fixture();
    view(records, main);
    const callSites = () =>
      document.querySelectorAll('.calltree-row--call-site, .calltree-tile--call-site').length;
    expect(callSites()).toBe(0);
    fireEvent.pointerEnter(tileOf('task'));
    // Both rows and both tiles, the hovered tile included.
    expect(callSites()).toBe(4);
    fireEvent.pointerLeave(tileOf('task'));
    expect(callSites()).toBe(0);
    fireEvent.pointerEnter(rowOf('irq_work'));
    expect(callSites()).toBe(0);
  });

  it('follows the root’s hover and selection over its own', () => {
    const { records, taskB } = fixture();
    render(
      <CallTreeView
        records={records}
        frequency={0}
        selectedRecord={taskB}
        hoveredFnAddress={taskB.fnAddress}
      />,
    );
    expect(rowOf('task', 1)).toHaveClass('calltree-row--selected');
    expect(rowOf('task', 0)).toHaveClass('calltree-row--call-site');
    fireEvent.pointerLeave(rowOf('task', 0));
    expect(rowOf('task', 0)).toHaveClass('calltree-row--call-site');
  });

  it('shows the empty panel, the unmeasured line and the truncation note', () => {
    const { unmount } = view([]);
    expect(screen.getByRole('heading', { name: 'No call-tree records' })).toBeInTheDocument();
    unmount();

    const e = edgeBuilder();
    const second = view([e('idle', '<root>', 0)]);
    expect(screen.getByText('No measured cycles. Load or capture a snapshot.')).toBeInTheDocument();
    expect(screen.queryByRole('note')).toBeNull();
    second.unmount();

    view(completeCallGraph(8));
    expect(screen.getByRole('note')).toHaveTextContent(
      /^Tree truncated: 190,878 call paths omitted/,
    );
  });
});
