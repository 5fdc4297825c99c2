import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import { CommandPalette } from './CommandPalette';
import type { PaletteCommand } from './paletteCommand';
import { isPaletteShortcut } from './paletteShortcut';

function setUp() {
  const order: string[] = [];
  const command = (id: string, title: string, disabledReason?: string): PaletteCommand => ({
    id,
    group: 'Action',
    title,
    detail: `${title} detail`,
    disabledReason,
    run: () => order.push(`run ${id}`),
  });
  const commands = [
    command('capture', 'Capture hardware snapshot', 'Connect to a hardware target first'),
    command('theme', 'Switch to Light theme'),
    command('save', 'Save workspace'),
  ];
  const onClose = vi.fn(() => order.push('close'));
  render(<CommandPalette commands={commands} onClose={onClose} />);
  const search = screen.getByRole('combobox', { name: 'Search commands and functions' });
  return { order, onClose, search };
}

const options = () => screen.getAllByRole('option');

describe('CommandPalette', () => {
  it('closes before it runs the chosen entry, and leaves a disabled one unrun and open', () => {
    const { order, search } = setUp();
    expect(search).toHaveFocus();
    expect(options()[0]).toHaveTextContent('Connect to a hardware target first');
    expect(options()[0]).toHaveAttribute('aria-disabled', 'true');

    fireEvent.click(options()[0] as HTMLElement);
    expect(order).toEqual([]);
    fireEvent.pointerMove(options()[2] as HTMLElement);
    expect(search).toHaveAttribute('aria-activedescendant', 'palette-item-2');
    fireEvent.keyDown(search, { key: 'Enter' });
    expect(order).toEqual(['close', 'run save']);
  });

  it('starts each query at its best result and says when nothing matches', () => {
    const { search } = setUp();
    fireEvent.keyDown(search, { key: 'ArrowDown' });
    fireEvent.change(search, { target: { value: 'work' } });
    expect(options().map((option) => option.textContent)).toEqual([
      'ActionSave workspaceSave workspace detail',
    ]);
    expect(search).toHaveAttribute('aria-activedescendant', 'palette-item-0');

    fireEvent.change(search, { target: { value: 'qqq' } });
    expect(options().map((option) => option.textContent)).toEqual(['No matches']);
    expect(search).not.toHaveAttribute('aria-activedescendant');
    // Without results the arrows and Enter do nothing.
    fireEvent.keyDown(search, { key: 'ArrowUp' });
    fireEvent.keyDown(search, { key: 'Enter' });
    expect(options()).toHaveLength(1);
  });

  it('keeps Tab in the dialog and closes on a press on the backdrop only', () => {
    const { onClose, search } = setUp();
    expect(fireEvent.keyDown(search, { key: 'Tab' })).toBe(false);
    fireEvent.pointerDown(screen.getByRole('dialog', { name: 'Command palette' }));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.pointerDown(document.querySelector('.palette-backdrop') as HTMLElement);
    expect(onClose).toHaveBeenCalledOnce();
  });
});

describe('isPaletteShortcut', () => {
  it.each([
    [{ key: 'k', ctrlKey: true }, true],
    [{ key: 'K', ctrlKey: true }, true],
    [{ key: 'k', metaKey: true }, true],
    [{ key: 'k', ctrlKey: true, shiftKey: true }, false],
    [{ key: 'k', ctrlKey: true, altKey: true }, false],
    [{ key: 'k' }, false],
    [{ key: 'j', ctrlKey: true }, false],
  ])('%j: %s', (press, expected) => {
    const event = { ctrlKey: false, metaKey: false, altKey: false, shiftKey: false, ...press };
    expect(isPaletteShortcut(event)).toBe(expected);
  });
});
