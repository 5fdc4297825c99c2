import { afterEach, beforeEach } from 'vitest';

import { buildProfBlock } from '../../model/testing/buildProf';
import { serialTarget } from '../serialTargetClient';
import { tcpTarget } from '../tcpTargetClient';
import { installFakeNativeHost, type FakeNativeHost } from '../../platform/testing/fakeNativeHost';
import type { TransportKind } from '../transportKind';
import { toggleConnection } from '../targetConnection';
import { recordingRoot } from '../../workbench/testing/recordingRoot';
import { makeDump } from '../../model/testing/snapshots';

// A complete snapshot block as a target sends it, after a few bytes of boot noise.
export const block = buildProfBlock({ version: 5, records: [{}, {}, {}] });
export const noisyReply = [...new TextEncoder().encode('boot ok\r\n'), ...block];

const linkCommands = ['serial_connect', 'tcp_connect', 'serial_disconnect', 'tcp_disconnect'];

let lastInstalled: FakeNativeHost | undefined;

// A desktop host whose links open and close, and whose decoder answers with a small snapshot.
export function installTargetHost(): FakeNativeHost {
  const host = installFakeNativeHost();
  lastInstalled = host;
  for (const command of linkCommands) host.scripts.set(command, () => null);
  host.scripts.set('parse_dump_bytes', () => makeDump({ records: 3 }));
  return host;
}

// The clients are the page's singletons: close them so the next test starts disconnected.
async function closeClients(host: FakeNativeHost): Promise<void> {
  for (const command of linkCommands) host.scripts.set(command, () => null);
  await tcpTarget.close();
  await serialTarget.close();
  host.uninstall();
}

// Installs the desktop host before each test of the file and, after it, closes the clients
// through the host installed last; `use` receives each test's host.
export function withTargetHost(use: (host: FakeNativeHost) => void): void {
  beforeEach(() => use(installTargetHost()));
  afterEach(async () => {
    if (lastInstalled) await closeClients(lastInstalled);
  });
}

// A workbench connected over the given transport.
export async function connectedRoot(transport: TransportKind = 'TCP_SOCKET') {
  const recorded = recordingRoot();
  recorded.root.ui.setTransport(transport);
  recorded.root.ui.setSerialPortName('/dev/ttyACM0');
  await toggleConnection(recorded.root);
  if (!recorded.root.link.isSerialConnected) throw new Error(recorded.ui.status);
  return recorded;
}
