import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';

import { buildProfBlock } from '../model/testing/buildProf';
import { metricRecord, snapshotOf } from '../model/testing/snapshots';
import { installFakeNativeHost } from '../platform/testing/fakeNativeHost';
import App from './App';
import { connectTcpTarget } from './testing/connectTcpTarget';

const block = Array.from(buildProfBlock({ version: 5, records: [{}] }));

afterEach(() => vi.useRealTimers());

// Lets the page's pending work run; does not rely on setTimeout, which the test fakes.
const flush = () => act(() => new Promise<void>((resolve) => setImmediate(resolve)));

async function until(condition: () => boolean) {
  for (let turn = 0; turn < 500 && !condition(); turn++) await flush();
  expect(condition()).toBe(true);
}

const capture = (uartMax: number, adcMax: number) =>
  snapshotOf([
    metricRecord({ functionName: 'adc_read', fnAddress: 0x100, maxCycles: adcMax }),
    metricRecord({ functionName: 'uart_isr', fnAddress: 0x200, maxCycles: uartMax }),
  ]);

const statusText = () => document.querySelector('.status-line__message')?.textContent;

it('announces functions that newly breach their budget once, not on every live poll', async () => {
  const host = installFakeNativeHost();
  for (const command of ['tcp_connect', 'tcp_disconnect']) host.scripts.set(command, () => null);
  host.scripts.set('serial_list_ports', () => []);
  const polls = () => host.held('tcp_capture');
  const decodes = () => host.held('parse_dump_bytes');
  async function answerPoll(n: number, dump: ReturnType<typeof capture>) {
    await until(() => polls().length === n + 1);
    polls()[n]?.reply(block);
    await until(() => decodes().length === n + 1);
    decodes()[n]?.reply(dump);
    await flush();
  }
  try {
    render(<App />);
    await flush();
    await connectTcpTarget();
    fireEvent.click(screen.getByRole('button', { name: 'Live Capture' }));
    // The first poll makes the session a hardware one, which starts the next poll at once.
    await answerPoll(0, capture(500, 300));
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });

    fireEvent.click(screen.getByRole('button', { name: /^Budgets/ }));
    for (const name of ['uart_isr', 'adc_read']) {
      const field = screen.getByRole('spinbutton', { name: `Budget for ${name}` });
      fireEvent.change(field, { target: { value: '1000' } });
      fireEvent.blur(field);
    }
    expect(statusText()).not.toMatch(/^SLA alarm/);

    await answerPoll(1, capture(1500, 1200));
    expect(statusText()).toBe(
      'SLA alarm: 2 functions exceeded budget (uart_isr, adc_read). See the SLA Budgets tab.',
    );
    expect(screen.getByRole('button', { name: /^Budgets/ }).textContent).toBe('Budgets (2)');

    // The pause after a poll, then the same breaches again.
    act(() => vi.advanceTimersByTime(800));
    await answerPoll(2, capture(1500, 1200));
    expect(statusText()).toMatch(/^Live hardware poll: /);
  } finally {
    host.uninstall();
  }
});
