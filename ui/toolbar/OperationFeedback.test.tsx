import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import { OperationFeedback } from './OperationFeedback';

describe('OperationFeedback', () => {
  it('shows the pending operation and the error together', () => {
    const onDismiss = vi.fn();
    render(
      <OperationFeedback
        pending="Importing snapshot."
        error={{ title: 'Import failed', detail: 'a.bin: bad magic', guidance: 'Try again.' }}
        onDismiss={onDismiss}
      />,
    );
    const pending = screen.getByRole('status');
    expect(pending).toHaveTextContent('Importing snapshot. Please wait.');
    expect(
      within(pending).getByRole('progressbar', { name: 'Importing snapshot.' }),
    ).not.toHaveAttribute('value');
    const alert = screen.getByRole('alert', { name: 'Import failed' });
    expect([...alert.querySelectorAll('strong, p')].map((e) => e.textContent)).toEqual([
      'Import failed',
      'a.bin: bad magic',
      'Try again.',
    ]);
    fireEvent.click(within(alert).getByRole('button', { name: 'Dismiss error' }));
    expect(onDismiss).toHaveBeenCalledOnce();
  });

  it('renders nothing when idle', () => {
    const { container } = render(
      <OperationFeedback pending={null} error={null} onDismiss={vi.fn()} />,
    );
    expect(container).toBeEmptyDOMElement();
  });
});
