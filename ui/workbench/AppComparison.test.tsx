import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, it } from 'vitest';

import { makeDump } from '../model/testing/snapshots';
import { installFakeNativeHost } from '../platform/testing/fakeNativeHost';
import App from './App';
import type { WorkbenchRoot } from './rootTypes';
import { settle } from './testing/recordingRoot';
import { workbenchHookKey } from './workbenchAutomation';

afterEach(() => Reflect.deleteProperty(navigator, 'webdriver'));

const acknowledgement = () =>
  screen.getByRole<HTMLInputElement>('checkbox', {
    name: 'I acknowledge these provenance/scope limitations for this comparison',
  });

it('keeps the acknowledgement across unrelated redraws and drops it for a new pair', async () => {
  // The automation hook lends the test the root, to set budgets while the Compare tab shows.
  Object.defineProperty(navigator, 'webdriver', { value: true, configurable: true });
  const host = installFakeNativeHost();
  host.scripts.set('serial_list_ports', () => []);
  try {
    const { container } = render(<App />);
    await act(settle);
    const root = (window as unknown as Record<string, WorkbenchRoot>)[workbenchHookKey];
    if (!root) throw new Error('no workbench root');
    // Snapshots without metadata: the gate asks for an acknowledgement.
    async function importSnapshot(sessionId: number) {
      const chooser = container.querySelector<HTMLInputElement>('input[accept=".bin,.dump"]');
      if (!chooser) throw new Error('no snapshot chooser');
      fireEvent.change(chooser, { target: { files: [new File([new Uint8Array(40)], 'a.bin')] } });
      await act(settle);
      await act(async () => {
        host.held('parse_dump_bytes').at(-1)?.reply(makeDump({ sessionId }));
        await settle();
      });
    }
    await importSnapshot(1);
    fireEvent.click(screen.getByRole('button', { name: 'Compare' }));
    fireEvent.click(screen.getByRole('button', { name: 'Pin Current as Baseline' }));
    fireEvent.click(acknowledgement());
    expect(
      screen.getByText(/^REGRESSION GATE PASSED WITH ACKNOWLEDGED LIMITATIONS:/),
    ).toBeVisible();

    // Another display unit redraws everything but keeps both snapshot objects.
    fireEvent.click(screen.getByRole('button', { name: 'µs' }));
    expect(acknowledgement().checked).toBe(true);

    // New budgets make a new budgeted current snapshot.
    act(() => root.ui.setBudgetOverrides(new Map([['fn_0', 5]])));
    expect(acknowledgement().checked).toBe(false);

    // A new capture and a new pin each make a new pair.
    fireEvent.click(acknowledgement());
    await importSnapshot(2);
    fireEvent.click(screen.getByRole('button', { name: 'Compare' }));
    fireEvent.click(acknowledgement());
    fireEvent.click(screen.getByRole('button', { name: 'Pin Current as Baseline' }));
    expect(acknowledgement().checked).toBe(false);
    expect(screen.getByText(/^REGRESSION GATE WITHHELD:/)).toBeVisible();
  } finally {
    host.uninstall();
  }
});
