import { afterEach, describe, expect, it, vi } from 'vitest';

import { deferred, type FakeNativeHost } from '../platform/testing/fakeNativeHost';
import { startLiveLoop, toggleLiveCapture } from './liveCapture';
import { setCurrentSnapshot } from '../model/session';
import { recordingRoot } from '../workbench/testing/recordingRoot';
import { makeDump } from '../model/testing/snapshots';
import { block, connectedRoot, noisyReply, withTargetHost } from './testing/targetHost';
import type { WorkbenchRoot } from '../workbench/rootTypes';

let host: FakeNativeHost;
withTargetHost((installed) => (host = installed));
// Hooks after a test run last-registered first: real timers are back before the clients close.
afterEach(() => {
  vi.useRealTimers();
});

// The loop as the root component runs it: started from the link settings, cancelled on change.
function startLoop(root: WorkbenchRoot) {
  return startLiveLoop(root, root.link);
}

// A connected workbench with live capture on, under fake timers; records when each poll began.
async function liveRoot(capture: (args: Record<string, unknown>) => unknown) {
  const started: number[] = [];
  host.scripts.set('tcp_capture', (args) => {
    started.push(Date.now());
    return capture(args);
  });
  const recorded = await connectedRoot('TCP_SOCKET');
  vi.useFakeTimers({ now: 0 });
  recorded.root.ui.setIsLive(true);
  return { ...recorded, started };
}

const answerAfter = (ms: number, value: unknown) =>
  new Promise((resolve) => setTimeout(() => resolve(value), ms));
const failAfter = (ms: number, text: string) =>
  new Promise((_resolve, reject) => setTimeout(() => reject(text), ms));

// Cancels the loop and lets its last exchange end: the clients are shared by every test.
async function finish(stop: () => void) {
  stop();
  await vi.advanceTimersByTimeAsync(1500);
}

describe('the hardware loop', () => {
  it('polls with a 1,200 ms time-out and pauses 800 ms after each poll', async () => {
    const { root, ui, started } = await liveRoot(() => answerAfter(100, noisyReply));
    const stop = startLoop(root);
    await vi.advanceTimersByTimeAsync(2850);
    await finish(stop);
    expect(started).toEqual([0, 900, 1800, 2700]);
    const captures = host.calls.filter((c) => c.command === 'tcp_capture');
    expect(captures[0]?.args.timeoutMs).toBe(1200);
    expect(root.session.source).toBe('HARDWARE');
    expect(ui.status).toMatch(
      new RegExp(`^Live hardware poll: ${block.length} bytes, 3 records\\. CRC-32 VALID at .+`),
    );
    expect(ui.progress).toEqual([]);
  });

  it('reports an unanswered poll every two seconds and keeps polling on the same link', async () => {
    const { root, ui, started } = await liveRoot(() =>
      failAfter(1200, 'No telemetry response received from TCP target'),
    );
    const shown = makeDump();
    root.updateSession((s) => setCurrentSnapshot(s, shown, 'FILE'));
    const stop = startLoop(root);
    await vi.advanceTimersByTimeAsync(4100);
    await finish(stop);
    expect(started).toEqual([0, 2000, 4000]);
    expect(ui.error).toEqual({
      title: 'Live capture failed',
      detail: 'No telemetry response received from TCP target',
      guidance:
        'The last successful capture is retained. Stop live capture and inspect the target before starting again.',
    });
    expect(root.link).toMatchObject({ isLive: true, isSerialConnected: true });
    expect(root.session.currentDump).toBe(shown);
  });

  it('ends on a lost link, closing it natively', async () => {
    const { root, ui, started } = await liveRoot(() =>
      started.length === 1
        ? noisyReply
        : Promise.reject('TCP capture read failed: Connection reset by peer'),
    );
    const stop = startLoop(root);
    await vi.advanceTimersByTimeAsync(5000);
    stop();
    expect(started).toEqual([0, 800]);
    expect(host.commandsCalled().at(-1)).toBe('tcp_disconnect');
    expect(root.link).toMatchObject({ isLive: false, isSerialConnected: false });
    expect(ui.error?.title).toBe('Target disconnected');
    expect(ui.error?.detail).toMatch(/^Target disconnected: TCP capture read failed: /);
  });

  it('drops a poll overtaken by a snapshot-changing operation and goes on', async () => {
    const replies = [deferred<number[]>(), deferred<number[]>()];
    const { root, started } = await liveRoot(() => replies[started.length - 1]?.promise);
    const stop = startLoop(root);
    await vi.advanceTimersByTimeAsync(10);
    root.captureGeneration.advance();
    replies[0]?.resolve(noisyReply);
    await vi.advanceTimersByTimeAsync(800);
    expect(host.commandsCalled()).not.toContain('parse_dump_bytes');
    replies[1]?.resolve(noisyReply);
    await vi.advanceTimersByTimeAsync(10);
    stop();
    expect(started).toEqual([0, 810]);
    expect(root.session.source).toBe('HARDWARE');
  });

  it('shows nothing of an exchange that was running when live capture stopped', async () => {
    const reply = deferred<number[]>();
    const { root, ui, started } = await liveRoot(() => reply.promise);
    const stop = startLoop(root);
    await vi.advanceTimersByTimeAsync(10);
    const status = ui.status;
    stop();
    reply.resolve(noisyReply);
    await vi.advanceTimersByTimeAsync(3000);
    expect(started).toEqual([0]);
    expect(root.session.currentDump).toBeNull();
    expect(ui.status).toBe(status);
  });

  it('a restarted loop polls at once', async () => {
    const { root, started } = await liveRoot(() => answerAfter(100, noisyReply));
    const first = startLoop(root);
    await vi.advanceTimersByTimeAsync(500);
    first();
    const second = startLoop(root);
    await vi.advanceTimersByTimeAsync(10);
    await finish(second);
    expect(started).toEqual([0, 500]);
  });

  it.each([
    [
      'UART_SERIAL',
      'Cannot start live capture: Serial port is not connected. Click "Connect COM" first.',
    ],
    ['SEGGER_RTT', 'Cannot start live capture: RTT target is not connected.'],
    ['TCP_SOCKET', 'Cannot start live capture: TCP target is not connected.'],
  ] as const)('%s does not start without a link', (transport, text) => {
    const { root, ui } = recordingRoot();
    startLiveLoop(root, { isLive: true, transport, isSerialConnected: false });
    expect(ui.status).toBe(text);
    expect(root.link.isLive).toBe(false);
  });
});

describe('the demo loop', () => {
  it('ticks every 650 ms while the demo is shown, and not at all over other data', () => {
    vi.useFakeTimers();
    const { root, ui } = recordingRoot();
    root.ui.setTransport('DEMO_RTOS');
    toggleLiveCapture(root);
    expect(root.session.source).toBe('DEMO');
    const first = root.session.currentDump;
    const stop = startLoop(root);
    vi.advanceTimersByTime(1999);
    stop();
    vi.advanceTimersByTime(2000);
    expect(root.demoTick).toBe(3);
    expect(root.session.currentDump).not.toBe(first);
    expect(root.session.currentDump?.records[0]?.callCount).toBe(2120);

    root.updateSession((s) => setCurrentSnapshot(s, makeDump(), 'FILE'));
    root.ui.setIsLive(true);
    startLoop(root);
    expect(ui.status).toBe(
      'Currently viewing imported/hardware data. Click "Reset" to return to simulator demo.',
    );
    expect(root.link.isLive).toBe(false);
  });
});

describe('switching live capture', () => {
  it('is refused for an unconnected hardware transport and while an operation runs', async () => {
    const { root, ui } = recordingRoot();
    toggleLiveCapture(root);
    expect(ui.error?.title).toBe('Live capture unavailable');
    expect(root.link.isLive).toBe(false);

    const connected = await connectedRoot('UART_SERIAL');
    const importDone = deferred<boolean>();
    void connected.root.guard.runImport('Importing snapshot.', () => importDone.promise);
    toggleLiveCapture(connected.root);
    expect(connected.ui.error).toEqual({
      title: 'Live capture not started',
      detail: 'Another operation is still in progress.',
      guidance: 'Wait before starting live capture.',
    });
    importDone.resolve(true);
    await vi.waitFor(() => expect(connected.root.guard.isBusy()).toBe(false));
    toggleLiveCapture(connected.root);
    expect(connected.root.link.isLive).toBe(true);
    expect(connected.ui.error).toBeNull();
    toggleLiveCapture(connected.root);
    expect(connected.root.link.isLive).toBe(false);
  });

  it('with the demo transport over hardware data loads the demo first, and only then', () => {
    const { root } = recordingRoot();
    root.ui.setTransport('DEMO_RTOS');
    root.updateSession((s) => setCurrentSnapshot(s, makeDump(), 'HARDWARE'));
    toggleLiveCapture(root);
    const demo = root.session;
    expect(demo.source).toBe('DEMO');
    expect(root.link.isLive).toBe(true);
    toggleLiveCapture(root);
    toggleLiveCapture(root);
    expect(root.session).toBe(demo);
    expect(root.link.isLive).toBe(true);
  });
});
