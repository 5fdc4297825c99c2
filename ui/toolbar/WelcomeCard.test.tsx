import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import { WelcomeCard } from './WelcomeCard';

const buttons = () =>
  screen.getAllByRole('button').map((b) => [b.textContent, (b as HTMLButtonElement).disabled]);

describe('WelcomeCard', () => {
  it.each([
    ['disconnected', false, false, false, 'Connect a Target', 'Open Target Menu', false, false],
    ['disconnected, busy', false, false, true, 'Connect a Target', 'Open Target Menu', true, true],
    // Live capture disables the capture only; the other ways in stay open.
    ['connected, live', true, true, false, 'Capture from Target', 'Capture Snapshot', true, false],
    ['connected', true, false, false, 'Capture from Target', 'Capture Snapshot', false, false],
  ])('%s', (_case, connected, captureDisabled, busy, heading, action, actionOff, othersOff) => {
    render(
      <WelcomeCard
        onConnectTarget={vi.fn()}
        onOpenDumpFile={vi.fn()}
        onLoadDemo={vi.fn()}
        isSerialConnected={connected}
        isCaptureDisabled={captureDisabled}
        isBusy={busy}
      />,
    );
    expect(screen.getByRole('heading', { name: heading })).toBeVisible();
    expect(buttons()).toEqual([
      [action, actionOff],
      ['Browse Snapshot…', othersOff],
      ['Load Demo Data', othersOff],
    ]);
  });

  it('hands each way in to its handler and sets the extensions as code', () => {
    const onOpenDumpFile = vi.fn();
    render(
      <WelcomeCard
        onConnectTarget={vi.fn()}
        onOpenDumpFile={onOpenDumpFile}
        isSerialConnected={false}
      />,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Browse Snapshot…' }));
    expect(onOpenDumpFile).toHaveBeenCalledOnce();
    expect([...document.querySelectorAll('code')].map((c) => c.textContent)).toEqual([
      '.bin',
      '.dump',
      '.elf',
    ]);
    expect(screen.getByText(/^Drag and drop/)).toHaveTextContent(
      'Drag and drop .bin / .dump files and .elf firmware directly onto the window.',
    );
    expect(screen.getByRole('button', { name: 'Load Demo Data' })).toHaveAttribute(
      'title',
      'Not available in this build',
    );
  });
});
