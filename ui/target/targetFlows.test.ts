import { describe, expect, it, vi } from 'vitest';

import { serialTarget } from './serialTargetClient';
import { deferred, type FakeNativeHost } from '../platform/testing/fakeNativeHost';
import type { TransportKind } from './transportKind';
import { pinBaseline } from '../imports/baselinePin';
import { historyHandlers } from '../workbench/historyActions';
import { keepCurrentRun, setCurrentSnapshot } from '../model/session';
import { captureSnapshot, connectOrCapture } from './targetCapture';
import { resetPrompt, sendTargetCommand } from './targetCommand';
import {
  changeTransport,
  desktopOnlyText,
  endpointForTransport,
  toggleConnection,
} from './targetConnection';
import { recordingRoot, settle } from '../workbench/testing/recordingRoot';
import { makeDump } from '../model/testing/snapshots';
import {
  block,
  connectedRoot,
  installTargetHost,
  noisyReply,
  withTargetHost,
} from './testing/targetHost';

let host: FakeNativeHost;
withTargetHost((installed) => (host = installed));

const statusReply = 'Profiler Status:\r\n  Enabled: YES\r\n  Frequency: 48000000 Hz\r\n';

describe('choosing the transport', () => {
  it.each([
    ['TCP_SOCKET', '127.0.0.1:4567', 'SEGGER_RTT', '127.0.0.1:19021'],
    ['TCP_SOCKET', '   ', 'SEGGER_RTT', '127.0.0.1:19021'],
    ['SEGGER_RTT', ' 127.0.0.1:19021 ', 'TCP_SOCKET', '127.0.0.1:4567'],
    ['SEGGER_RTT', '', 'TCP_SOCKET', '127.0.0.1:4567'],
    ['SEGGER_RTT', '10.1.2.3:19021', 'TCP_SOCKET', '10.1.2.3:19021'],
    ['TCP_SOCKET', 'sim.local:4567', 'SEGGER_RTT', 'sim.local:4567'],
    ['SEGGER_RTT', '127.0.0.1:4567', 'TCP_SOCKET', '127.0.0.1:4567'],
    ['TCP_SOCKET', '127.0.0.1:4567', 'UART_SERIAL', '127.0.0.1:4567'],
  ] as const)('%s with "%s" → %s gives "%s"', (_from, endpoint, next, expected) => {
    expect(endpointForTransport(next, endpoint)).toBe(expected);
  });

  it('swaps the endpoint in the workbench', () => {
    const { root } = recordingRoot();
    changeTransport(root, 'SEGGER_RTT');
    expect(root.link).toMatchObject({ transport: 'SEGGER_RTT', tcpEndpoint: '127.0.0.1:19021' });
    changeTransport(root, 'TCP_SOCKET');
    expect(root.link.tcpEndpoint).toBe('127.0.0.1:4567');
  });

  it('loads the demo over a file snapshot, and changes nothing else while it is shown', () => {
    const { root } = recordingRoot();
    root.updateSession((s) => setCurrentSnapshot(s, makeDump(), 'FILE', 'a.bin'));
    changeTransport(root, 'DEMO_RTOS');
    const demo = root.session;
    expect(demo.source).toBe('DEMO');
    changeTransport(root, 'UART_SERIAL');
    changeTransport(root, 'DEMO_RTOS');
    expect(root.session).toBe(demo);
    expect(root.link.transport).toBe('DEMO_RTOS');
  });
});

describe('connecting and disconnecting', () => {
  it.each([
    ['TCP_SOCKET', ' tcp://127.0.0.1:04567 ', 'Connected to TCP socket target on 127.0.0.1:4567.'],
    [
      'SEGGER_RTT',
      '127.0.0.1:19021',
      'Connected to SEGGER RTT / OpenOCD target on 127.0.0.1:19021.',
    ],
  ] as const)('%s connects to the normalised endpoint', async (transport, endpoint, text) => {
    const { root, ui } = recordingRoot();
    root.ui.setTransport(transport);
    root.ui.setTcpEndpoint(endpoint);
    await toggleConnection(root);
    expect(ui.status).toBe(`${text} Ready to capture.`);
    expect(root.link.isSerialConnected).toBe(true);
    expect(host.calls.at(-1)).toEqual({
      command: 'tcp_connect',
      args: { endpoint: endpoint.includes('19021') ? endpoint : '127.0.0.1:4567' },
    });
  });

  it('connects a serial port in plain digits and leaves the demo transport for serial', async () => {
    const { root, ui } = recordingRoot();
    root.ui.setTransport('DEMO_RTOS');
    root.ui.setSerialPortName('COM4');
    root.ui.setBaudRate(921600);
    await toggleConnection(root);
    expect(ui.status).toBe('Connected to target on COM4 (921600 8N1). Ready to capture.');
    expect(root.link).toMatchObject({ transport: 'UART_SERIAL', isSerialConnected: true });
    expect(host.calls.at(-1)?.args).toEqual({ portName: 'COM4', baudRate: 921600 });
  });

  it('reports a refused connection and stays disconnected', async () => {
    host.scripts.set('tcp_connect', () => {
      throw 'Cannot connect to 127.0.0.1:4567: Connection refused';
    });
    const { root, ui } = recordingRoot();
    root.ui.setTransport('TCP_SOCKET');
    await toggleConnection(root);
    expect(ui.error).toMatchObject({
      title: 'Target connection failed',
      detail: 'Cannot connect to 127.0.0.1:4567: Connection refused',
    });
    expect(ui.status).toBe(
      'Target connection failed: Cannot connect to 127.0.0.1:4567: Connection refused',
    );
    expect(root.link.isSerialConnected).toBe(false);
    expect(root.guard.isBusy()).toBe(false);
  });

  it.each([
    ['TCP_SOCKET', 'tcp_disconnect', 'Target TCP/RTT connection closed.'],
    ['UART_SERIAL', 'serial_disconnect', 'Target serial port disconnected.'],
  ] as const)('%s disconnects, stopping live capture', async (transport, command, text) => {
    const { root, ui } = await connectedRoot(transport);
    root.ui.setIsLive(true);
    const generation = root.captureGeneration.current();
    await toggleConnection(root);
    expect(host.commandsCalled().at(-1)).toBe(command);
    expect(ui.status).toBe(text);
    expect(root.link).toMatchObject({ isSerialConnected: false, isLive: false });
    expect(root.captureGeneration.current()).toBe(generation + 1);
  });

  it('after a failed disconnect, the next capture finds the link gone and disconnects', async () => {
    const { root, ui } = await connectedRoot('UART_SERIAL');
    host.scripts.set('serial_disconnect', () => {
      throw 'Serial port lock poisoned';
    });
    await toggleConnection(root);
    expect(ui.error?.title).toBe('Target connection failed');
    expect(root.link.isSerialConnected).toBe(true);
    expect(serialTarget.getConnected()).toBe(false);

    host.scripts.set('serial_disconnect', () => null);
    await captureSnapshot(root);
    expect(ui.error?.title).toBe('Target disconnected');
    expect(ui.error?.detail).toMatch(/^Target disconnected: Serial port is not open\. /);
    expect(root.link.isSerialConnected).toBe(false);
  });

  it('needs the desktop app', async () => {
    host.uninstall();
    const { root, ui } = recordingRoot();
    await toggleConnection(root);
    expect(ui.status).toBe(desktopOnlyText);
    expect(root.guard.isBusy()).toBe(false);
    host = installTargetHost();
  });
});

describe('a single capture', () => {
  // A capture started over a kept hardware run, then overtaken by choosing a run in the history.
  async function captureOvertakenByHistory() {
    const recorded = await connectedRoot();
    const { root } = recorded;
    const kept = makeDump();
    root.updateSession((s) => keepCurrentRun(setCurrentSnapshot(s, kept, 'HARDWARE')));
    const capture = captureSnapshot(root);
    await settle();
    historyHandlers(root, () => true).onSelect(1, false);
    return { ...recorded, kept, capture };
  }

  it('reports the cut-out block, shows progress in order and makes a hardware snapshot', async () => {
    host.scripts.set('tcp_capture', (args, emit) => {
      emit(args.progress, { received: 9, expected: null });
      emit(args.progress, { received: noisyReply.length, expected: noisyReply.length });
      return noisyReply;
    });
    const { root, ui } = await connectedRoot();
    await captureSnapshot(root);
    const dump = root.session.currentDump;
    expect(ui.status).toBe(
      `Captured ${block.length} bytes from hardware: PROF-BIN v5, 3 records. CRC-32 VALID.`,
    );
    expect(host.calls.find((c) => c.command === 'tcp_capture')?.args.timeoutMs).toBe(2000);
    expect(ui.progress).toEqual([
      { received: 0, expected: null },
      { received: 9, expected: null },
      { received: noisyReply.length, expected: noisyReply.length },
      null,
    ]);
    expect(root.session.source).toBe('HARDWARE');
    expect(ui).toMatchObject({ selectedRecord: dump?.records[0], inspectorOpen: false });
    expect(root.guard.isBusy()).toBe(false);
  });

  it('says FAILED for a snapshot whose CRC-32 does not match', async () => {
    host.scripts.set('tcp_capture', () => noisyReply);
    host.scripts.set('parse_dump_bytes', () => makeDump({ records: 0, crcValid: false }));
    const { root, ui } = await connectedRoot();
    await captureSnapshot(root);
    expect(ui.status).toMatch(/PROF-BIN v5, 0 records\. CRC-32 FAILED\.$/);
    expect(ui.selectedRecord).toBeNull();
  });

  it('drops the result and later progress of a capture overtaken by a history selection', async () => {
    const reply = deferred<number[]>();
    let emitLate = () => {};
    host.scripts.set('tcp_capture', (args, emit) => {
      emitLate = () => emit(args.progress, { received: 5, expected: null });
      return reply.promise;
    });
    const { root, ui, kept, capture } = await captureOvertakenByHistory();
    const status = ui.status;
    emitLate();
    reply.resolve(noisyReply);
    await capture;
    expect(root.session.currentDump).toBe(kept);
    expect(ui.status).toBe(status);
    expect(ui.progress).toEqual([{ received: 0, expected: null }, null]);
    expect(host.commandsCalled()).not.toContain('parse_dump_bytes');
  });

  it.each([
    ['UART_SERIAL', 'serial_capture', 'serial_disconnect', 'Serial device closed during capture'],
    ['TCP_SOCKET', 'tcp_capture', 'tcp_disconnect', 'TCP target closed connection during capture'],
  ] as const)(
    '%s: a lost link disconnects, closes the native link and keeps the data',
    async (transport, capture, disconnect, failure) => {
      host.scripts.set(capture, () => {
        throw failure;
      });
      const { root, ui } = await connectedRoot(transport);
      const shown = makeDump();
      root.updateSession((s) => setCurrentSnapshot(s, shown, 'FILE'));
      await captureSnapshot(root);
      expect(host.commandsCalled().slice(-2)).toEqual([capture, disconnect]);
      expect(ui.error).toEqual({
        title: 'Target disconnected',
        detail: `Target disconnected: ${failure}. Reconnect the device and select Connect. Last capture preserved.`,
        guidance: 'The last successful capture is retained. Use Target to reconnect explicitly.',
      });
      expect(ui.status).toBe(`Target disconnected: ${ui.error?.detail}`);
      expect(root.link.isSerialConnected).toBe(false);
      expect(root.session.currentDump).toBe(shown);
      expect(ui.progress.at(-1)).toBeNull();
    },
  );

  it('handles a lost link even when the capture was overtaken, since the link is gone either way', async () => {
    const failure = deferred<never>();
    host.scripts.set('tcp_capture', () => failure.promise);
    const { root, ui, kept, capture } = await captureOvertakenByHistory();
    failure.reject('TCP target closed connection during capture');
    await capture;
    expect(ui.error?.title).toBe('Target disconnected');
    expect(host.commandsCalled().at(-1)).toBe('tcp_disconnect');
    expect(root.link.isSerialConnected).toBe(false);
    expect(root.session.currentDump).toBe(kept);
  });

  it('adds a failed cleanup to the link-loss text', async () => {
    host.scripts.set('serial_capture', () => {
      throw 'Serial capture read failed: Input/output error';
    });
    const { root, ui } = await connectedRoot('UART_SERIAL');
    host.scripts.set('serial_disconnect', () => {
      throw 'Serial port lock poisoned';
    });
    await captureSnapshot(root);
    expect(ui.error?.detail).toMatch(
      /Last capture preserved\. Connection cleanup failed: Serial port lock poisoned$/,
    );
  });

  it('keeps the link after an unanswered request', async () => {
    host.scripts.set('serial_capture', () => {
      throw 'No telemetry response received from target';
    });
    const { root, ui } = await connectedRoot('UART_SERIAL');
    await captureSnapshot(root);
    expect(ui.error).toEqual({
      title: 'Hardware capture failed',
      detail: 'No telemetry response received from target',
      guidance:
        'The last successful capture is retained. Inspect the target and request a new snapshot explicitly.',
    });
    expect(root.link.isSerialConnected).toBe(true);
    expect(host.commandsCalled()).not.toContain('serial_disconnect');
  });

  it.each([
    ['not connected', false, false],
    ['live capture on', true, true],
  ])('is refused with %s', async (_name, connect, live) => {
    const { root, ui } = connect ? await connectedRoot() : recordingRoot();
    root.ui.setIsLive(live);
    await captureSnapshot(root);
    expect(ui.error).toEqual({
      title: 'Capture not started',
      detail: 'Connect a target and stop live capture first.',
      guidance: 'Use Target to connect, or stop the current live capture before taking a snapshot.',
    });
    expect(host.commandsCalled()).not.toContain('tcp_capture');
  });

  it('the welcome card captures when connected and opens the Target menu otherwise', async () => {
    const { root, ui } = recordingRoot();
    connectOrCapture(root);
    connectOrCapture(root);
    expect(ui.openTargetRequest).toBe(2);
    host.scripts.set('tcp_capture', () => noisyReply);
    const connected = await connectedRoot();
    connectOrCapture(connected.root);
    await vi.waitFor(() => expect(connected.root.session.source).toBe('HARDWARE'));
    expect(connected.ui.openTargetRequest).toBe(0);
  });
});

describe('target commands', () => {
  it('queries the status and words the reply', async () => {
    host.scripts.set('tcp_target_command', () => [...new TextEncoder().encode(statusReply)]);
    const { root, ui } = await connectedRoot();
    const confirm = vi.fn(() => true);
    await sendTargetCommand(root, 'prof-status', confirm);
    expect(confirm).not.toHaveBeenCalled();
    expect(ui.status).toMatch(/48\.0 MHz/);
    expect(ui.error).toBeNull();
  });

  it('resets only after the prompt is confirmed', async () => {
    host.scripts.set('serial_target_command', () => [
      ...new TextEncoder().encode('OK: profiler reset\r\n'),
    ]);
    const { root, ui } = await connectedRoot('UART_SERIAL');
    const declined = vi.fn(() => false);
    const before = host.calls.length;
    await sendTargetCommand(root, 'prof-reset', declined);
    expect(declined).toHaveBeenCalledWith(resetPrompt);
    expect(host.calls.length).toBe(before);
    await sendTargetCommand(root, 'prof-reset', () => true);
    expect(host.calls.at(-1)).toEqual({
      command: 'serial_target_command',
      args: { command: 'prof-reset' },
    });
    expect(ui.status).toBe(
      'Hardware counters reset. Existing Korvane captures are unchanged; capture again to refresh.',
    );
  });

  it('reports a missing acknowledgement and stays connected', async () => {
    host.scripts.set('tcp_target_command', () => [...new TextEncoder().encode('ERR\r\n')]);
    const { root, ui } = await connectedRoot();
    await sendTargetCommand(root, 'prof-status', () => true);
    expect(ui.error).toEqual({
      title: 'Target command failed',
      detail: 'Missing or invalid prof-status acknowledgement: ERR',
      guidance: 'Inspect the target before retrying. A failed reset is not automatically resent.',
    });
    expect(root.link.isSerialConnected).toBe(true);
  });

  it('disconnects when the link is lost during a command', async () => {
    host.scripts.set('tcp_target_command', () => {
      throw 'Cannot send prof-status: Broken pipe';
    });
    const { root, ui } = await connectedRoot();
    await sendTargetCommand(root, 'prof-status', () => true);
    expect(ui.error?.title).toBe('Target disconnected');
    expect(host.commandsCalled().at(-1)).toBe('tcp_disconnect');
  });

  it.each<[string, TransportKind | null, boolean, boolean]>([
    ['not connected', null, false, false],
    ['live capture on', 'TCP_SOCKET', true, false],
    ['an import running', 'TCP_SOCKET', false, true],
  ])('only sets the status line with %s', async (_name, transport, live, importing) => {
    const { root, ui } = transport ? await connectedRoot(transport) : recordingRoot();
    root.ui.setIsLive(live);
    const importDone = deferred<boolean>();
    if (importing) void root.guard.runImport('Importing snapshot.', () => importDone.promise);
    const confirm = vi.fn(() => true);
    await sendTargetCommand(root, 'prof-reset', confirm);
    expect(ui.status).toBe(
      'Stop capture and wait for target operations before sending a target command.',
    );
    expect(confirm).not.toHaveBeenCalled();
    expect(ui.error).toBeNull();
    importDone.resolve(true);
  });
});

describe('pinning a baseline', () => {
  it('needs a snapshot, then pins the stored one', () => {
    const { root, ui } = recordingRoot();
    pinBaseline(root);
    expect(ui.status).toBe('Load or capture a snapshot before pinning a baseline.');
    const dump = makeDump({ sessionId: 0x00c0ffee });
    root.updateSession((s) => setCurrentSnapshot(s, dump, 'HARDWARE'));
    pinBaseline(root);
    expect(root.session.baselineDump).toBe(dump);
    expect(root.session.currentDump).toBe(dump);
    expect(ui.status).toBe('Pinned current snapshot (session 0xC0FFEE) as differential baseline.');
  });

  it('pins the demo snapshot without leaving the demo', () => {
    const { root } = recordingRoot();
    changeTransport(root, 'DEMO_RTOS');
    const demo = root.session.currentDump;
    pinBaseline(root);
    expect(root.session).toMatchObject({ source: 'DEMO', currentDump: demo, baselineDump: demo });
  });
});
