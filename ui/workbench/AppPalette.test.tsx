import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';

import App from './App';

afterEach(() => localStorage.clear());

const palette = () => screen.queryByRole('dialog', { name: 'Command palette' });
const search = () => screen.getByRole('combobox', { name: 'Search commands and functions' });
const press = (init: KeyboardEventInit) =>
  act(() => {
    window.dispatchEvent(new KeyboardEvent('keydown', { cancelable: true, ...init }));
  });
const tab = (name: string) =>
  screen
    .getAllByRole('button', { name })
    .find((button) => button.classList.contains('analysis-tab')) as HTMLElement;

// Opens the palette from the toolbar, types `query` and runs the best result.
function runFromPalette(query: string) {
  fireEvent.click(screen.getByRole('button', { name: 'Command palette (Ctrl+K)' }));
  fireEvent.change(search(), { target: { value: query } });
  fireEvent.keyDown(search(), { key: 'Enter' });
}

// Whole-workbench tests render many times; on a loaded machine they need longer.
describe('the command palette in the workbench', { timeout: 30_000 }, () => {
  it('toggles with Ctrl+K or Cmd+K from anywhere, but not with Shift or Alt held', () => {
    render(<App />);
    press({ key: 'k', ctrlKey: true, shiftKey: true });
    press({ key: 'k', ctrlKey: true, altKey: true });
    expect(palette()).toBeNull();
    press({ key: 'K', metaKey: true });
    expect(palette()).not.toBeNull();
    expect(search()).toHaveFocus();
    fireEvent.keyDown(search(), { key: 'k', ctrlKey: true });
    expect(palette()).toBeNull();
  });

  it('runs workbench actions: loads the demo, and a function entry selects it on Metrics', () => {
    const { container } = render(<App />);
    runFromPalette('load sample demo');
    expect(palette()).toBeNull();
    expect(screen.getByText('Demo Mode Active:')).toBeVisible();

    runFromPalette('timeline');
    expect(tab('Timeline')).toHaveAttribute('aria-current', 'page');
    runFromPalette('PID_Compute');
    expect(tab('Metrics')).toHaveAttribute('aria-current', 'page');
    const selected = container.querySelector('.metrics-row--selected .metrics-name');
    expect(selected).toHaveTextContent('PID_ComputeTorque');
  });
});
