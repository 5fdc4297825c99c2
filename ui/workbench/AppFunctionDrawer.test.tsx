import { fireEvent, render, screen, within } from '@testing-library/react';
import { expect, it } from 'vitest';

import App from './App';

const tab = (name: string | RegExp) =>
  within(screen.getByRole('navigation', { name: 'Analysis views' })).getByRole('button', {
    name,
  });
const drawer = () => screen.queryByRole('region', { name: /^Function inspector: / });

it(
  'opens the drawer beside the metrics and the call tree, and applies its budget by name',
  { timeout: 30_000 },
  () => {
    render(<App />);
    fireEvent.click(screen.getByRole('button', { name: 'Load Demo Data' }));
    const name = screen.getAllByRole('button', { name: /^Inspect / })[0] as HTMLElement;
    name.focus();
    fireEvent.click(name);
    const shown = drawer() as HTMLElement;
    const functionName = within(shown).getByRole('heading', { level: 2 }).textContent ?? '';
    expect(name.getAttribute('aria-label')).toMatch(
      new RegExp(`^Inspect ${functionName}, caller `),
    );

    fireEvent.change(within(shown).getByRole('spinbutton', { name: 'Execution budget' }), {
      target: { value: '1' },
    });
    fireEvent.click(within(shown).getByRole('button', { name: 'Apply budget' }));
    expect(within(drawer() as HTMLElement).getByText('SLA BREACH')).toBeVisible();
    fireEvent.click(tab(/^Budgets/));
    expect(drawer()).toBeNull();
    expect(screen.getByRole('spinbutton', { name: `Budget for ${functionName}` })).toHaveValue(1);

    fireEvent.click(tab('Call Tree'));
    expect(drawer()).toHaveAccessibleName(`Function inspector: ${functionName}`);
    fireEvent.click(screen.getByRole('button', { name: 'Close function inspector' }));
    expect(drawer()).toBeNull();
  },
);
