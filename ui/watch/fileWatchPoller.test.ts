import { describe, expect, it, vi } from 'vitest';

import { FileWatchPoller, type WatchReload } from './fileWatchPoller';
import { watchPollIntervalMs } from './watchActions';
import type { WatchedFileRead } from './watchCommands';

const file = { id: 7, name: 'fw.bin', path: '/tmp/fw.bin' };
const content = (revision: string): WatchedFileRead => ({ revision, bytes: [1, 2, 3] });

// A native side whose file content the test sets; reads answer null while unchanged.
function disk() {
  let revision: string | null = 'r1';
  let failure: string | null = null;
  const read = vi.fn(async (_id: number, previous: string | null) => {
    if (failure) throw failure;
    return revision === previous ? null : content(revision ?? '');
  });
  return {
    read,
    write: (r: string) => (revision = r),
    fail: (text: string | null) => (failure = text),
  };
}

describe('file watch poller', () => {
  it('reloads after two equal reads, once, and again only after a change', async () => {
    const d = disk();
    const reload = vi.fn<WatchReload>(async () => true);
    const poller = new FileWatchPoller(d.read, reload, vi.fn());
    poller.set('snapshot', file);
    await poller.poll();
    expect(reload).not.toHaveBeenCalled();
    await poller.poll();
    expect(reload).toHaveBeenCalledTimes(1);
    expect(reload.mock.calls[0]?.[2]).toEqual(Uint8Array.from([1, 2, 3]));
    await poller.poll();
    expect(reload).toHaveBeenCalledTimes(1);
    d.write('r2');
    await poller.poll();
    await poller.poll();
    expect(reload).toHaveBeenCalledTimes(2);
  });

  it('reports a failing read once per distinct text and recovers', async () => {
    const d = disk();
    const report = vi.fn();
    const reload = vi.fn(async () => true);
    const poller = new FileWatchPoller(d.read, reload, report);
    poller.set('snapshot', file);
    d.fail('File not found');
    await poller.poll();
    await poller.poll();
    expect(report.mock.calls).toEqual([
      ['Auto-reload fw.bin: File not found. Last valid data preserved; watching for recovery.'],
    ]);
    d.fail(null);
    await poller.poll();
    await poller.poll();
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it('never overlaps passes and ignores answers for a stopped watch', async () => {
    let answer: (value: WatchedFileRead | null) => void = () => {};
    const read = vi.fn(() => new Promise<WatchedFileRead | null>((r) => (answer = r)));
    const poller = new FileWatchPoller(read, vi.fn(), vi.fn());
    poller.set('snapshot', file);
    const pass = poller.poll();
    await poller.poll();
    expect(read).toHaveBeenCalledTimes(1);
    poller.stop('snapshot');
    answer(content('r1'));
    await pass;
    expect(poller.entries.size).toBe(0);
  });

  it('reloads the ELF before the snapshot when both settle in one pass', async () => {
    const d = disk();
    const reload = vi.fn<WatchReload>(async () => true);
    const poller = new FileWatchPoller(d.read, reload, vi.fn());
    poller.set('snapshot', file);
    poller.set('elf', { id: 8, name: 'fw.elf', path: '/tmp/fw.elf' });
    await poller.poll();
    await poller.poll();
    expect(reload.mock.calls.map(([kind]) => kind)).toEqual(['elf']);
    await poller.poll();
    expect(reload.mock.calls.map(([kind]) => kind)).toEqual(['elf', 'snapshot']);
  });

  it('does not retry a failed reload until the file changes', async () => {
    const d = disk();
    const report = vi.fn();
    const reload = vi.fn<WatchReload>(async () => {
      throw new Error('Snapshot CRC-32 verification failed');
    });
    const poller = new FileWatchPoller(d.read, reload, report);
    poller.set('snapshot', file);
    for (let i = 0; i < 4; i++) await poller.poll();
    expect(reload).toHaveBeenCalledTimes(1);
    d.write('r2');
    await poller.poll();
    await poller.poll();
    expect(reload).toHaveBeenCalledTimes(2);
    expect(report.mock.calls).toEqual([
      [
        'Auto-reload fw.bin: Snapshot CRC-32 verification failed. Last valid data preserved; watching for recovery.',
      ],
    ]);
  });

  it('waits out a writer that changes the file every 500 ms', async () => {
    vi.useFakeTimers();
    try {
      const d = disk();
      const reload = vi.fn<WatchReload>(async () => true);
      const poller = new FileWatchPoller(d.read, reload, vi.fn());
      poller.set('snapshot', file);
      let writes = 1;
      const writer = setInterval(() => d.write(`r${++writes}`), 500);
      const polling = setInterval(() => void poller.poll(), watchPollIntervalMs);
      await vi.advanceTimersByTimeAsync(10 * watchPollIntervalMs);
      expect(reload).not.toHaveBeenCalled();
      clearInterval(writer);
      await vi.advanceTimersByTimeAsync(2 * watchPollIntervalMs);
      expect(reload).toHaveBeenCalledTimes(1);
      clearInterval(polling);
    } finally {
      vi.useRealTimers();
    }
  });
});
