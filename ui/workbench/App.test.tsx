import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import App from './App';
import { readyStatus } from './useWorkbenchState';
import { themeStorageKey } from '../kit/theme';
import { installFakeNativeHost } from '../platform/testing/fakeNativeHost';
import { settle } from './testing/recordingRoot';
import { makeDump } from '../model/testing/snapshots';

afterEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

// The status line's message; the pending strip and banners are status regions too.
const status = () => document.querySelector('.status-line [role="status"]') as HTMLElement;
const chooser = (container: HTMLElement) =>
  container.querySelector<HTMLInputElement>('input[type="file"]') as HTMLInputElement;

function choose(container: HTMLElement, name: string) {
  const file = new File([new Uint8Array(40)], name);
  const read = vi.spyOn(file, 'arrayBuffer');
  fireEvent.change(chooser(container), { target: { files: [file] } });
  return read;
}

// Timers the page started and has not stopped.
function watchIntervals() {
  const live = new Set<unknown>();
  const set = window.setInterval.bind(window);
  vi.spyOn(window, 'setInterval').mockImplementation(((fn: () => void, ms?: number) => {
    const id = set(fn, ms);
    live.add(id);
    return id;
  }) as typeof window.setInterval);
  const clear = window.clearInterval.bind(window);
  vi.spyOn(window, 'clearInterval').mockImplementation((id) => {
    live.delete(id);
    clear(id);
  });
  return live;
}

// Whole-workbench tests render many times; on a loaded machine they need longer than the
// default before counting as hung.
const workbenchTimeout = { timeout: 30_000 };

describe('App in a plain page', workbenchTimeout, () => {
  it('starts empty and ready, in the dark theme, and calls nothing native', () => {
    localStorage.setItem(themeStorageKey, 'blue');
    const fetch = vi.spyOn(globalThis, 'fetch');
    render(<App />);
    expect(status()).toHaveTextContent(readyStatus);
    expect(document.documentElement).toHaveAttribute('data-theme', 'dark');
    expect(localStorage.getItem(themeStorageKey)).toBe('dark');
    const tabs = within(screen.getByRole('navigation', { name: 'Analysis views' }));
    expect(tabs.getAllByRole('button').map((b) => b.textContent)).toEqual([
      'Metrics',
      'Timeline',
      'Call Tree',
      'History',
      'Jitter',
      'Budgets',
      'Compare',
    ]);
    expect(tabs.getByRole('button', { name: 'Metrics' })).toHaveAttribute('aria-current', 'page');
    expect(screen.queryByText(/^Snapshot: /)).toBeNull();
    expect(fetch).not.toHaveBeenCalled();
  });

  it('restores a stored light theme and stores each switch', () => {
    localStorage.setItem(themeStorageKey, 'light');
    render(<App />);
    expect(document.documentElement).toHaveAttribute('data-theme', 'light');
    fireEvent.click(screen.getByRole('button', { name: 'Switch to Dark theme' }));
    expect(document.documentElement).toHaveAttribute('data-theme', 'dark');
    expect(localStorage.getItem(themeStorageKey)).toBe('dark');
  });

  it('shows the empty states of the tabs that have one', () => {
    render(<App />);
    const welcome = () => screen.queryByRole('heading', { name: 'Ready for Telemetry' });
    for (const view of ['Metrics', 'Call Tree', 'Jitter']) {
      fireEvent.click(screen.getByRole('button', { name: view }));
      expect(welcome()).toBeVisible();
    }
    fireEvent.click(screen.getByRole('button', { name: 'Timeline' }));
    expect(welcome()).toBeNull();
    expect(screen.getByRole('heading', { name: 'No timeline loaded' })).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'History' }));
    expect(screen.getByRole('region', { name: 'Snapshot history' })).toHaveTextContent(
      'No runs kept yet',
    );
    fireEvent.click(screen.getByRole('button', { name: 'Budgets' }));
    expect(screen.getByText('Load or capture a snapshot to set budgets.')).toBeVisible();
    expect(screen.getByText('No measurements loaded; budget status is unavailable.')).toBeVisible();
    fireEvent.click(screen.getByRole('button', { name: 'Compare' }));
    expect(
      screen.getByText('Load or capture a PROF-BIN snapshot to compare against a baseline.'),
    ).toBeVisible();
  });
});

describe('App toolbar wiring', workbenchTimeout, () => {
  it('opens the Target menu from the welcome card each time, also after the user closed it', () => {
    render(<App />);
    const targetButton = screen.getByRole('button', { name: /^Target: Disconnected/ });
    for (let i = 0; i < 2; i++) {
      fireEvent.click(screen.getByRole('button', { name: 'Open Target Menu' }));
      expect(screen.getByRole('group', { name: 'Target connection' })).toBeVisible();
      expect(targetButton).toHaveAttribute('aria-expanded', 'true');
      fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' });
      expect(screen.queryByRole('group', { name: 'Target connection' })).toBeNull();
      expect(targetButton).toHaveFocus();
    }
  });

  it('decodes with salvage once the More menu turned it on, and dismisses errors to Open', async () => {
    const host = installFakeNativeHost();
    host.scripts.set('serial_list_ports', () => []);
    try {
      const { container } = render(<App />);
      await act(settle);
      fireEvent.click(screen.getByRole('button', { name: 'More actions' }));
      fireEvent.click(screen.getByRole('button', { name: 'Salvage: OFF' }));
      expect(screen.getByText('Salvage ON · CRC bypass')).toBeVisible();

      choose(container, 'damaged.bin');
      await act(settle);
      expect(screen.getByText('Importing snapshot. Please wait.')).toBeVisible();
      expect(host.held('parse_dump_bytes')[0]?.args).toMatchObject({ salvage: true });
      await act(async () => {
        host.held('parse_dump_bytes')[0]?.fail('Truncated PROF header');
        await settle();
      });
      const alert = screen.getByRole('alert', { name: 'Snapshot import failed' });
      expect(alert).toHaveTextContent('damaged.bin: Truncated PROF header');
      fireEvent.click(within(alert).getByRole('button', { name: 'Dismiss error' }));
      expect(screen.queryByRole('alert')).toBeNull();
      expect(screen.getByRole('button', { name: 'Open' })).toHaveFocus();
    } finally {
      host.uninstall();
    }
  });
});

describe('App with the desktop host', workbenchTimeout, () => {
  let host: ReturnType<typeof installFakeNativeHost>;
  afterEach(() => host.uninstall());

  it('under StrictMode starts one watch poll and one silent port listing, after the theme', async () => {
    host = installFakeNativeHost();
    const intervals = watchIntervals();
    const { unmount } = render(
      <StrictMode>
        <App />
      </StrictMode>,
    );
    await act(settle);
    expect(intervals.size).toBe(1);
    const listings = host.held('serial_list_ports');
    expect(listings).toHaveLength(1);
    expect(listings[0]?.themeAtCall).toBe('dark');
    await act(async () => {
      listings[0]?.reply([]);
      await settle();
    });
    expect(status()).toHaveTextContent(readyStatus);
    unmount();
    expect(intervals.size).toBe(0);
  });

  it('shows a failed start-up port listing as an operation error', async () => {
    host = installFakeNativeHost();
    host.scripts.set('serial_list_ports', () => {
      throw 'Command serial_list_ports not found';
    });
    render(<App />);
    await act(settle);
    expect(status()).toHaveTextContent(
      'Serial port enumeration failed: Command serial_list_ports not found',
    );
  });

  it('refuses a second operation before it reads anything, then imports', async () => {
    host = installFakeNativeHost();
    const { container } = render(<App />);
    await act(settle);
    // The start-up port listing still holds the guard.
    const refusedRead = choose(container, 'early.bin');
    await act(settle);
    expect(status()).toHaveTextContent(
      'Import not started: Another operation is still in progress.',
    );
    expect(refusedRead).not.toHaveBeenCalled();
    await act(async () => {
      host.held('serial_list_ports')[0]?.reply([]);
      await settle();
    });

    choose(container, 'a.bin');
    await act(settle);
    expect(screen.getByRole('main')).toHaveAttribute('aria-busy', 'true');
    const secondRead = choose(container, 'b.bin');
    await act(settle);
    expect(secondRead).not.toHaveBeenCalled();
    expect(status()).toHaveTextContent(
      'Import not started: Another operation is still in progress.',
    );
    expect(host.held('parse_dump_bytes')).toHaveLength(1);

    await act(async () => {
      host.held('parse_dump_bytes')[0]?.reply(makeDump({ frequency: 168_000_000 }));
      await settle();
    });
    expect(status()).toHaveTextContent('Loaded a.bin (40 bytes, PROF-BIN v5, 2 records)');
    expect(
      screen.getByText('Snapshot: a.bin · Clock: 168,000,000 Hz · Display: cyc'),
    ).toBeVisible();
    expect(screen.getByRole('main')).toHaveAttribute('aria-busy', 'false');
  });
});
