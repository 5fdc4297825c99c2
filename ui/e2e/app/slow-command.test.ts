import { createServer, type Server, type Socket } from 'node:net';
import type { AddressInfo } from 'node:net';

import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { startApp, type AppSession } from './support/app';

let app: AppSession;
let service: Server;
let peer: Socket | undefined;
let requested: () => void;
const request = new Promise<void>((resolve) => {
  requested = resolve;
});
let trickle: ReturnType<typeof setInterval> | undefined;

// A JSON-RPC service that takes its time: it sends a blank every 300 ms, so no single read of
// the caller ever times out, and answers only when the test lets it (or after 8 s, so that a
// window that cannot paint meanwhile fails the test instead of hanging it).
beforeAll(async () => {
  service = createServer((socket) => {
    peer = socket;
    socket.once('data', () => {
      requested();
      trickle = setInterval(() => socket.write(' '), 300);
      setTimeout(answer, 8_000);
    });
  });
  await new Promise<void>((resolve) => service.listen(0, '127.0.0.1', resolve));
  app = await startApp();
});
afterAll(async () => {
  answer();
  await app?.close();
  service?.close();
});

function answer() {
  if (trickle !== undefined) clearInterval(trickle);
  trickle = undefined;
  if (peer && !peer.destroyed) peer.end('{"result":"late"}\n');
}

describe('a command that takes its time', () => {
  it('leaves the window painting until it answers', async () => {
    const { port } = service.address() as AddressInfo;
    await app.driver.executeScript(
      `const internals = window.__KORVANE_INTERNALS__;
       window.__slow = 'pending';
       fetch(internals.ipcUrl + 'target_rpc_call', {
         method: 'POST',
         headers: { 'Content-Type': 'application/json', 'X-Korvane-Token': internals.token },
         body: JSON.stringify({ host: '127.0.0.1', port: arguments[0], method: 'slow' }),
       }).then(async (r) => { window.__slow = r.status + ' ' + (await r.text()); },
               (e) => { window.__slow = String(e); });`,
      port,
    );
    await request;
    // Two painted frames and a WebDriver round trip, both through the window's event loop,
    // while the call is still waiting for its answer.
    const during = await app.driver.executeAsyncScript<string>(
      `const done = arguments[arguments.length - 1];
       requestAnimationFrame(() => requestAnimationFrame(() => done(window.__slow)));`,
    );
    expect(during).toBe('pending');
    answer();
    await app.driver.wait(
      async () => (await app.driver.executeScript<string>('return window.__slow')) !== 'pending',
      10_000,
    );
    await expect.poll(() => app.driver.executeScript('return window.__slow')).toBe('200 "late"');
  });
});
