import { act, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { makeDemoSnapshot } from '../demo/demoData';
import { internalsKey, type NativeInternals } from '../platform/internals';
import { SnapshotWarmUp } from './SnapshotWarmUp';

function installHost() {
  const listeners = new Map<number, (message: unknown) => void>();
  const internals: NativeInternals = {
    ipcUrl: 'korvane://localhost/__ipc/',
    token: 't',
    listen: (id, fn) => listeners.set(id, fn),
    unlisten: (id) => listeners.delete(id),
  };
  (window as unknown as Record<string, unknown>)[internalsKey] = internals;
  return listeners;
}

afterEach(() => {
  Reflect.deleteProperty(window, internalsKey);
});

describe('SnapshotWarmUp', () => {
  it('lays the start-up sample out once, unreachable, and then leaves nothing behind', async () => {
    const listeners = installHost();
    render(<SnapshotWarmUp displayUnit="cycles" />);
    expect(document.querySelector('.snapshot-warm-up')).toBeNull();
    await act(async () => listeners.get(0)?.(makeDemoSnapshot()));
    const sample = await vi.waitFor(() => {
      const found = document.querySelector('.snapshot-warm-up');
      expect(found).not.toBeNull();
      return found as HTMLElement;
    });
    expect(sample.getAttribute('aria-hidden')).toBe('true');
    expect(sample.hasAttribute('inert')).toBe(true);
    expect(sample.querySelector('.metrics-table tbody tr')).not.toBeNull();
    await vi.waitFor(() => expect(document.querySelector('.snapshot-warm-up')).toBeNull(), {
      timeout: 2000,
    });
  });
});
