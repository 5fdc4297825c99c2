import { fireEvent, screen } from '@testing-library/react';
import { expect, vi } from 'vitest';

// Connects the rendered workbench to a TCP target through the Target menu, as a user does, and
// waits for the status line to say so.
export async function connectTcpTarget(): Promise<void> {
  fireEvent.click(screen.getByRole('button', { name: /^Target:/ }));
  fireEvent.change(screen.getByLabelText('Transport'), { target: { value: 'TCP_SOCKET' } });
  fireEvent.click(screen.getByRole('button', { name: 'Connect TCP' }));
  await vi.waitFor(() => expect(screen.getByText(/^Connected to TCP socket target/)).toBeVisible());
}
