import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { buildProfBlock } from '../model/testing/buildProf';
import { concat } from '../model/testing/buildStream';
import type { CaptureProgress } from './captureProgress';
import { isConnectionLostError } from './linkErrors';
import { SerialTargetClient } from './serialTargetClient';
import { TcpTargetClient } from './tcpTargetClient';
import {
  deferred,
  installFakeNativeHost,
  type FakeNativeHost,
} from '../platform/testing/fakeNativeHost';

let host: FakeNativeHost;
beforeEach(() => {
  host = installFakeNativeHost();
});
afterEach(() => host.uninstall());

const block92 = buildProfBlock({ version: 2, records: [{}, {}, {}] });
const list = (bytes: Uint8Array) => Array.from(bytes);

// What the two links share; each row says how its client is opened and what it calls.
const links = [
  {
    name: 'TCP',
    make: () => new TcpTargetClient(),
    open: (c: TcpTargetClient | SerialTargetClient) =>
      (c as TcpTargetClient).requestAndOpen('127.0.0.1:4567'),
    connect: 'tcp_connect',
    disconnect: 'tcp_disconnect',
    capture: 'tcp_capture',
    command: 'tcp_target_command',
    notOpen: 'TCP socket is not open',
    captureBusy: 'A TCP capture is already in progress',
    operationBusy: 'A TCP operation is already in progress',
    lost: 'TCP target closed connection during capture',
    notLost: 'No telemetry response received from TCP target',
  },
  {
    name: 'serial',
    make: () => new SerialTargetClient(),
    open: (c: TcpTargetClient | SerialTargetClient) =>
      (c as SerialTargetClient).requestAndOpen(115200, 'COM3'),
    connect: 'serial_connect',
    disconnect: 'serial_disconnect',
    capture: 'serial_capture',
    command: 'serial_target_command',
    notOpen: 'Serial port is not open',
    captureBusy: 'A serial capture is already in progress',
    operationBusy: 'A serial operation is already in progress',
    lost: 'Serial capture read failed: Input/output error',
    notLost: 'Serial capture exceeds 4 MiB',
  },
];

describe.each(links)('the $name client', (link) => {
  async function opened() {
    const client = link.make();
    host.scripts.set(link.connect, () => null);
    await link.open(client);
    return client;
  }

  it('refuses captures and commands before it is opened, without a native call', async () => {
    const client = link.make();
    const failures = [client.captureBinaryDump(), client.executeCommand('prof-status')];
    for (const failure of failures) await expect(failure).rejects.toThrow(new Error(link.notOpen));
    await failures[0]?.catch((e: unknown) => expect(isConnectionLostError(e)).toBe(true));
    expect(host.calls).toEqual([]);
  });

  it('cuts exactly the PROF block out of a capture and passes progress on in order', async () => {
    const client = await opened();
    const sent: CaptureProgress[] = [
      { received: 40, expected: null },
      { received: 100, expected: 132 },
      { received: 142, expected: 132 },
    ];
    host.scripts.set(link.capture, (_args, emit) => {
      for (const message of sent) emit(_args.progress, message);
      return list(concat(new Uint8Array(40).fill(0x7e), block92, new Uint8Array(10).fill(0x0a)));
    });
    const received: CaptureProgress[] = [];
    const bytes = await client.captureBinaryDump(2000, (p) => received.push(p));
    expect(bytes).toEqual(block92);
    expect(received).toEqual(sent);
    expect(host.calls.at(-1)?.args).toEqual({ timeoutMs: 2000, progress: expect.any(String) });
    expect(client.capturing).toBe(false);
  });

  it('drops progress when the caller passes no handler, and waits 1,500 ms by default', async () => {
    const client = await opened();
    host.scripts.set(link.capture, (args, emit) => {
      emit(args.progress, { received: 92, expected: 92 });
      return list(block92);
    });
    await expect(client.captureBinaryDump()).resolves.toEqual(block92);
    expect(host.calls.at(-1)?.args.timeoutMs).toBe(1500);
  });

  it('refuses a reply without a complete block and stays connected', async () => {
    const client = await opened();
    host.scripts.set(link.capture, () => list(new Uint8Array(120).fill(0x41)));
    await expect(client.captureBinaryDump()).rejects.toThrow(
      new Error('Incomplete PROF-BIN response (120 bytes received).'),
    );
    host.scripts.set(link.capture, () => list(block92.subarray(0, 91)));
    await expect(client.captureBinaryDump()).rejects.toThrow(
      'Incomplete PROF-BIN response (91 bytes received).',
    );
    expect(client.getConnected()).toBe(true);
    expect(client.capturing).toBe(false);
  });

  it.each(['capture', 'command'] as const)(
    'marks the link lost when a %s fails with a lost-link text, and only then',
    async (kind) => {
      const client = await opened();
      const run = () =>
        kind === 'capture' ? client.captureBinaryDump() : client.executeCommand('prof-status');
      const script = kind === 'capture' ? link.capture : link.command;
      host.scripts.set(script, () => {
        throw link.notLost;
      });
      await expect(run()).rejects.toThrow(new Error(link.notLost));
      expect(client.getConnected()).toBe(true);
      host.scripts.set(script, () => {
        throw link.lost;
      });
      await expect(run()).rejects.toThrow(new Error(link.lost));
      expect(client.getConnected()).toBe(false);
      expect(client.capturing).toBe(false);
      if (client instanceof TcpTargetClient) expect(client.getEndpoint()).toBe('');
      await expect(run()).rejects.toThrow(new Error(link.notOpen));
    },
  );

  it('runs one exchange at a time and refuses the others at once', async () => {
    const client = await opened();
    const reply = deferred<number[]>();
    host.scripts.set(link.capture, () => reply.promise);
    host.scripts.set(link.command, () => list(new TextEncoder().encode('OK: profiler reset\n')));
    const first = client.captureBinaryDump();
    expect(client.capturing).toBe(true);
    await expect(client.captureBinaryDump()).rejects.toThrow(new Error(link.captureBusy));
    await expect(client.executeCommand('prof-reset')).rejects.toThrow(
      new Error(link.operationBusy),
    );
    expect(host.commandsCalled()).toEqual([link.connect, link.capture]);
    reply.resolve(list(block92));
    await expect(first).resolves.toEqual(block92);
    expect(client.capturing).toBe(false);
    await expect(client.executeCommand('prof-reset')).resolves.toBe('OK: profiler reset\n');
  });

  it('refuses a capture while a command runs', async () => {
    const client = await opened();
    const reply = deferred<number[]>();
    host.scripts.set(link.command, () => reply.promise);
    const command = client.executeCommand('prof-status');
    await expect(client.captureBinaryDump()).rejects.toThrow(new Error(link.captureBusy));
    reply.resolve([]);
    await expect(command).resolves.toBe('');
    expect(client.getConnected()).toBe(true);
  });

  it('decodes a command reply as UTF-8, dropping a byte-order mark', async () => {
    const client = await opened();
    host.scripts.set(link.command, (args) => {
      expect(args).toEqual({ command: 'prof-status' });
      return [0xef, 0xbb, 0xbf, 0x4f, 0x4b, 0xff, 0x20, 0xc2, 0xb5, 0x73];
    });
    await expect(client.executeCommand('prof-status')).resolves.toBe('OK\uFFFD µs');
  });

  it('passes a refused open on unchanged and stays disconnected', async () => {
    const client = link.make();
    host.scripts.set(link.connect, () => {
      throw 'Disconnect the current target before connecting';
    });
    await expect(link.open(client)).rejects.toBe('Disconnect the current target before connecting');
    expect(client.getConnected()).toBe(false);
  });

  it('counts as disconnected after a close, even one the native side refuses', async () => {
    const client = await opened();
    host.scripts.set(link.disconnect, () => {
      throw 'Serial connection state is poisoned';
    });
    await expect(client.close()).rejects.toBe('Serial connection state is poisoned');
    expect(client.getConnected()).toBe(false);
    await link.open(client);
    host.scripts.set(link.disconnect, () => null);
    await expect(client.close()).resolves.toBeUndefined();
    expect(client.getConnected()).toBe(false);
  });
});

describe('TcpTargetClient.requestAndOpen', () => {
  it('sends the normalised endpoint and keeps it while connected', async () => {
    const client = new TcpTargetClient();
    host.scripts.set('tcp_connect', () => null);
    host.scripts.set('tcp_disconnect', () => null);
    await expect(client.requestAndOpen('  TCP://localhost:019021 ')).resolves.toBe(true);
    expect(host.calls).toEqual([{ command: 'tcp_connect', args: { endpoint: 'localhost:19021' } }]);
    expect(client.getEndpoint()).toBe('localhost:19021');
    await client.close();
    expect(client.getEndpoint()).toBe('');
  });

  it('refuses a bad endpoint before the native side sees it', async () => {
    const client = new TcpTargetClient();
    await expect(client.requestAndOpen('localhost')).rejects.toThrow(
      'Invalid TCP endpoint "localhost".',
    );
    expect(host.calls).toEqual([]);
    expect(client.getEndpoint()).toBe('');
  });

  it('keeps the endpoint of the open link when a second open is refused', async () => {
    const client = new TcpTargetClient();
    host.scripts.set('tcp_connect', () => null);
    await client.requestAndOpen('127.0.0.1:4567');
    host.scripts.set('tcp_connect', () => {
      throw 'Disconnect the current TCP target before connecting';
    });
    await expect(client.requestAndOpen('127.0.0.1:19021')).rejects.toBe(
      'Disconnect the current TCP target before connecting',
    );
    expect([client.getConnected(), client.getEndpoint()]).toEqual([true, '127.0.0.1:4567']);
  });
});

describe('SerialTargetClient.requestAndOpen', () => {
  it('refuses an empty port name without a native call', async () => {
    const client = new SerialTargetClient();
    await expect(client.requestAndOpen(115200, '')).rejects.toThrow(
      new Error('Select a serial port before connecting.'),
    );
    await expect(client.requestAndOpen()).rejects.toThrow('Select a serial port');
    expect(host.calls).toEqual([]);
  });

  it('sends the port name untrimmed with the baud rate, 115,200 by default', async () => {
    const client = new SerialTargetClient();
    host.scripts.set('serial_connect', () => null);
    await expect(client.requestAndOpen(undefined, ' COM3')).resolves.toBe(true);
    await client.requestAndOpen(921600, '/dev/ttyACM0');
    expect(host.calls.map((c) => c.args)).toEqual([
      { portName: ' COM3', baudRate: 115200 },
      { portName: '/dev/ttyACM0', baudRate: 921600 },
    ]);
    expect(client.getConnected()).toBe(true);
  });
});
