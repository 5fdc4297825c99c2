import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import { BudgetEntryForm } from './BudgetEntryForm';
import { budgetEntryHelp } from './budgetEntryHelp';

const tail = 'Korvane comparison only; does not program the target.';

describe('budget entry help line', () => {
  it.each([
    [40, 16_000_000, `Will apply 2.50 µs. Microsecond values round down to whole cycles. ${tail}`],
    [
      null,
      16_000_000,
      `Enter a positive budget. Microsecond values round down to whole cycles. ${tail}`,
    ],
    [
      1200,
      0,
      `Will apply 1,200 c (time unavailable). Target clock unknown; microsecond entry unavailable. ${tail}`,
    ],
  ])('%s cycles at %d Hz', (cycles, frequency, text) => {
    expect(budgetEntryHelp(cycles, frequency)).toBe(text);
  });
});

describe('BudgetEntryForm', () => {
  const field = () =>
    screen.getByRole<HTMLInputElement>('spinbutton', { name: 'Execution budget' });
  const unit = () => screen.getByRole<HTMLSelectElement>('combobox', { name: 'Budget entry unit' });
  const changeUnit = (value: string) => fireEvent.change(unit(), { target: { value } });

  it('converts the entry between units and applies whole cycles', () => {
    const onApply = vi.fn();
    render(<BudgetEntryForm initialCycles={40} frequency={16_000_000} onApply={onApply} />);
    expect(field().value).toBe('40');
    changeUnit('us');
    expect(field().value).toBe('2.5');
    expect(field()).toHaveAttribute('step', 'any');
    fireEvent.change(field(), { target: { value: '0.29' } });
    changeUnit('cycles');
    // 0.29 µs at 16 MHz is 4.64 cycles: rounded down.
    expect(field().value).toBe('4');
    fireEvent.change(field(), { target: { value: '1500' } });
    fireEvent.submit(field());
    expect(onApply).toHaveBeenCalledWith(1500);
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('keeps the unit and shows why when the entry cannot be converted', () => {
    render(<BudgetEntryForm initialCycles={null} frequency={16_000_000} onApply={vi.fn()} />);
    changeUnit('us');
    expect(unit().value).toBe('cycles');
    expect(screen.getByRole('alert')).toHaveTextContent('Enter a positive timing budget.');
    fireEvent.change(field(), { target: { value: '3' } });
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('refuses an entry on Apply with the parse text and changes nothing', () => {
    const onApply = vi.fn();
    render(<BudgetEntryForm initialCycles={100} frequency={0} onApply={onApply} />);
    expect(screen.getByRole('option', { name: 'Microseconds (µs)' })).toBeDisabled();
    fireEvent.change(field(), { target: { value: '12.5' } });
    fireEvent.click(screen.getByRole('button', { name: 'Apply budget' }));
    expect(onApply).not.toHaveBeenCalled();
    expect(screen.getByRole('alert')).toHaveTextContent(
      'Budget must resolve to a positive safe integer number of cycles.',
    );
  });

  it('starts again from a new budget in effect', () => {
    const { rerender } = render(
      <BudgetEntryForm initialCycles={100} frequency={16_000_000} onApply={vi.fn()} />,
    );
    changeUnit('us');
    rerender(<BudgetEntryForm initialCycles={250} frequency={16_000_000} onApply={vi.fn()} />);
    expect([field().value, unit().value]).toEqual(['250', 'cycles']);
  });

  it('disables every control', () => {
    render(<BudgetEntryForm initialCycles={1} frequency={1} disabled onApply={vi.fn()} />);
    for (const control of [field(), unit(), screen.getByRole('button', { name: 'Apply budget' })])
      expect(control).toBeDisabled();
  });
});
