import { act, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { makeDemoSnapshot } from '../demo/demoData';
import { channelPrefix } from '../platform';
import { installFakeNativeHost, type FakeNativeHost } from '../platform/testing/fakeNativeHost';
import { SnapshotWarmUp } from './SnapshotWarmUp';

let host: FakeNativeHost;
afterEach(() => host.uninstall());

describe('SnapshotWarmUp', () => {
  it('lays the start-up sample out once, unreachable, and then leaves nothing behind', async () => {
    host = installFakeNativeHost();
    render(<SnapshotWarmUp displayUnit="cycles" />);
    expect(document.querySelector('.snapshot-warm-up')).toBeNull();
    // The shell's start-up sample comes on channel 0, which no call hands out.
    await act(async () => host.emit(`${channelPrefix}0`, makeDemoSnapshot()));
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
