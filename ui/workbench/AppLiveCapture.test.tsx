import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';

import { buildProfBlock } from '../model/testing/buildProf';
import App from './App';
import { installFakeNativeHost } from '../platform/testing/fakeNativeHost';
import { makeDump } from '../model/testing/snapshots';
import { connectTcpTarget } from './testing/connectTcpTarget';

const block = Array.from(buildProfBlock({ version: 5, records: [{}] }));

afterEach(() => vi.useRealTimers());

// Lets the page's pending work run; does not rely on setTimeout, which the test fakes.
const flush = () => act(() => new Promise<void>((resolve) => setImmediate(resolve)));

// Waits for a condition without moving fake timers (vi.waitFor would advance them).
async function until(condition: () => boolean) {
  for (let turn = 0; turn < 500 && !condition(); turn++) await flush();
  expect(condition()).toBe(true);
}

// What the page does to change one of the live loop's inputs, and what the next poll's decoding
// then carries.
const changes: [string, () => void, Record<string, unknown>][] = [
  [
    'salvage is switched',
    () => {
      fireEvent.click(screen.getByRole('button', { name: 'More actions' }));
      fireEvent.click(screen.getByRole('button', { name: 'Salvage: OFF' }));
    },
    { salvage: true },
  ],
  [
    'symbols are loaded',
    () => {
      const chooser = document.querySelector<HTMLInputElement>(
        'input[type="file"][accept=".elf,.map,.sym,.txt,.json"]',
      );
      if (!chooser) throw new Error('no symbols chooser');
      const nm = new File(['08000100 T motor_step\n'], 'fw.nm.txt');
      fireEvent.change(chooser, { target: { files: [nm] } });
    },
    { salvage: false },
  ],
];

it.each(changes)('restarts live capture at once when %s', async (_name, change, decodeArgs) => {
  const host = installFakeNativeHost();
  for (const command of ['tcp_connect', 'tcp_disconnect']) host.scripts.set(command, () => null);
  host.scripts.set('serial_list_ports', () => []);
  const polls = () => host.held('tcp_capture');
  const decodes = () => host.held('parse_dump_bytes');
  // Answers the n-th poll and its decoding.
  async function answerPoll(n: number) {
    polls()[n]?.reply(block);
    await until(() => decodes().length === n + 1);
    decodes()[n]?.reply(makeDump());
    await flush();
  }
  try {
    render(<App />);
    await flush();
    await connectTcpTarget();
    fireEvent.click(screen.getByRole('button', { name: 'Live Capture' }));
    await vi.waitFor(() => expect(polls()).toHaveLength(1));
    expect(polls()[0]?.args.timeoutMs).toBe(1200);

    // The first poll turns the session into a hardware one, which restarts the loop at once.
    await answerPoll(0);
    await vi.waitFor(() => expect(polls()).toHaveLength(2));
    // From here the 800 ms pause never ends: only a restart can start another poll.
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    await answerPoll(1);
    await flush();
    expect(polls()).toHaveLength(2);

    change();
    await until(() => polls().length === 3);
    polls()[2]?.reply(block);
    await until(() => decodes().length === 3);
    expect(decodes()[2]?.args).toMatchObject(decodeArgs);
  } finally {
    host.uninstall();
  }
});
