import { spawn, type ChildProcess } from 'node:child_process';
import { createServer } from 'node:net';
import { fileURLToPath } from 'node:url';

import { Builder, By, until, type WebDriver } from 'selenium-webdriver';

export const appBinary =
  process.env.KORVANE_BIN ??
  fileURLToPath(new URL('../../../../build/bin/korvane', import.meta.url));

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address() as { port: number };
      server.close(() => resolve(port));
    });
  });
}

async function waitForListening(url: string, deadline: number): Promise<void> {
  for (;;) {
    try {
      await fetch(`${url}/status`);
      return;
    } catch {
      if (Date.now() > deadline) throw new Error(`WebKitWebDriver did not start at ${url}`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }
}

export interface AppSession {
  driver: WebDriver;
  close(): Promise<void>;
}

// Starts WebKitWebDriver and, through it, the desktop application with automation allowed,
// adding `extraArgs` to the application's command line; `binary` is the program file to run.
// `env` is added to the environment both inherit (the driver starts the application with its own).
export async function startApp(
  extraArgs: string[] = [],
  binary: string = appBinary,
  env: Record<string, string> = {},
): Promise<AppSession> {
  const port = await freePort();
  const url = `http://127.0.0.1:${port}`;
  const webdriver: ChildProcess = spawn('WebKitWebDriver', [`--port=${port}`], {
    stdio: 'ignore',
    env: { ...process.env, ...env },
  });
  try {
    await waitForListening(url, Date.now() + 15_000);
    const driver = await new Builder()
      .usingServer(url)
      .withCapabilities({
        browserName: 'Korvane',
        'webkitgtk:browserOptions': { binary, args: ['--automation', ...extraArgs] },
      })
      .build();
    // The front end has mounted once its root component is in the page.
    await driver.wait(until.elementLocated(By.css('#root > .workbench')), 15_000);
    // Its start-up work (the silent serial port listing) holds the operation guard, which keeps
    // the file choosers and the welcome card's buttons disabled: a click before it ends is
    // refused, so tests begin once the window is idle, as a user would see it.
    await driver.wait(
      () =>
        driver.executeScript<boolean>(
          'return window.__KORVANE_WORKBENCH__?.guard.isBusy() === false;',
        ),
      15_000,
    );
    return {
      driver,
      async close() {
        await driver.quit().catch(() => {});
        webdriver.kill();
      },
    };
  } catch (failure) {
    webdriver.kill();
    throw failure;
  }
}

export interface BridgeReply {
  status: number;
  text: string;
  // With a reply channel: how the response says the reply travelled, and what the channel got.
  replyHeader?: string | null;
  delivered?: unknown;
}

// Posts one call to the bridge from the page, the way the front end's platform module does.
export async function callFromPage(
  driver: WebDriver,
  command: string,
  body: string | number[],
  options: { raw?: boolean; token?: string; replyChannel?: number; replyForm?: string } = {},
): Promise<BridgeReply> {
  return driver.executeAsyncScript<BridgeReply>(
    `const [command, body, raw, token, replyChannel, replyForm, done] = arguments;
     const internals = window.__KORVANE_INTERNALS__;
     let delivered;
     let arrived;
     const arrival = new Promise((resolve) => { arrived = resolve; });
     if (replyChannel !== null) internals.listen(replyChannel, (m) => { delivered = m; arrived(); });
     fetch(internals.ipcUrl + command, {
       method: 'POST',
       headers: {
         'Content-Type': raw ? 'application/octet-stream' : 'application/json',
         'X-Korvane-Token': token ?? internals.token,
         ...(replyChannel === null ? {} : { 'X-Korvane-Reply-Channel': String(replyChannel) }),
         ...(replyForm === null ? {} : { 'X-Korvane-Reply-Form': replyForm }),
       },
       body: raw ? new Uint8Array(body).buffer : body,
     }).then(async (r) => {
         const reply = { status: r.status, text: await r.text() };
         if (replyChannel === null) return done(reply);
         const replyHeader = r.headers.get('X-Korvane-Reply');
         // A large reply's value may follow its response by a frame.
         if (replyHeader === 'channel') await arrival;
         internals.unlisten(replyChannel);
         done({ ...reply, replyHeader, delivered });
       },
       (e) => done({ status: -1, text: String(e) }));`,
    command,
    body,
    options.raw ?? false,
    options.token ?? null,
    options.replyChannel ?? null,
    options.replyForm ?? null,
  );
}
