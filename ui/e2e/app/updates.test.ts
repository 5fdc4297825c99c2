import { execFileSync } from 'node:child_process';
import {
  chmodSync,
  copyFileSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { createServer, type Server } from 'node:https';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { By, until } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { appBinary, startApp, type AppSession } from './support/app';

const makeTestCa = fileURLToPath(
  new URL('../../../tests/support/release_server/make-test-ca', import.meta.url),
);
const screenshotDir =
  process.env.KORVANE_SCREENSHOTS ?? fileURLToPath(new URL('../screenshots', import.meta.url));

let folder: string;
let server: Server;
let app: AppSession;
let program: string;
let payload: string;

// A release of a program that, once installed and restarted, writes down how it was started.
beforeAll(async () => {
  folder = mkdtempSync(join(tmpdir(), 'korvane-update-'));
  execFileSync(makeTestCa, [join(folder, 'ca')]);
  const run = (...args: string[]) => execFileSync('minisign', args, { stdio: 'ignore' });
  run('-G', '-W', '-p', join(folder, 'release.pub'), '-s', join(folder, 'release.key'));
  payload = `#!/bin/sh\nprintf '%s\\n' "$@" > '${join(folder, 'restarted')}'\n`;
  writeFileSync(join(folder, 'payload'), payload);
  run(
    '-S',
    '-s',
    join(folder, 'release.key'),
    '-m',
    join(folder, 'payload'),
    '-t',
    'release 1.0.1',
  );
  const signature = readFileSync(join(folder, 'payload.minisig')).toString('base64');

  server = createServer({
    key: readFileSync(join(folder, 'ca', 'server.key')),
    cert: readFileSync(join(folder, 'ca', 'server.pem')),
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const base = `https://127.0.0.1:${(server.address() as AddressInfo).port}`;
  const manifest = JSON.stringify({
    version: '1.0.1',
    notes: 'Faster captures.\nSafer updates.',
    pub_date: '2026-12-01T00:00:00Z',
    platforms: {
      [`linux-${process.arch === 'arm64' ? 'aarch64' : 'x86_64'}`]: {
        url: `${base}/korvane-1.0.1`,
        signature,
      },
    },
  });
  server.on('request', (request, response) => {
    if (request.url === '/latest.json') response.end(manifest);
    else if (request.url === '/korvane-1.0.1') response.end(payload);
    else response.writeHead(404).end();
  });

  // The program file an update replaces: a copy, so that the build's own stays.
  program = join(folder, 'korvane');
  copyFileSync(appBinary, program);
  chmodSync(program, 0o755);
  const key = readFileSync(join(folder, 'release.pub')).toString('base64');
  app = await startApp(
    [
      `--automation-update-endpoint=${base}/latest.json`,
      `--automation-update-pubkey=${key}`,
      `--automation-update-ca=${join(folder, 'ca', 'ca.pem')}`,
    ],
    program,
  );
});
afterAll(async () => {
  await app?.close();
  server?.close();
  rmSync(folder, { recursive: true, force: true });
});

describe('updating the desktop application', () => {
  it('checks, downloads, verifies, installs and restarts into the new program', async () => {
    const { driver } = app;
    const button = (text: string) =>
      driver.wait(
        until.elementLocated(By.xpath(`//button[normalize-space(.)=${JSON.stringify(text)}]`)),
        10_000,
      );
    // The release section's lines show an icon before their text.
    const text = async (t: string) => {
      const line = By.xpath(`//p[normalize-space(.)=${JSON.stringify(t)}]`);
      await driver.wait(until.elementLocated(line), 20_000).catch(async (timeout: unknown) => {
        const shown = await driver.findElement(By.css('[role="dialog"]')).getText();
        throw new Error(`${String(timeout)}; the dialog shows: ${shown}`);
      });
    };

    await driver.findElement(By.css('button[aria-label="More actions"]')).click();
    await (await button('Check for Updates...')).click();
    await driver.wait(until.elementLocated(By.css('[role="dialog"]')), 10_000);
    await (await button('Check for Updates')).click();
    await text('New version v1.0.1 is available!');
    await (await button('Download & Install Update')).click();
    await text('Update applied successfully.');
    expect(readFileSync(program, 'utf8')).toBe(payload);

    mkdirSync(screenshotDir, { recursive: true });
    writeFileSync(
      join(screenshotDir, 'updates-installed.png'),
      await driver.takeScreenshot(),
      'base64',
    );

    // The application ends while the click is answered: WebDriver loses its window then.
    await (await button('Restart Now')).click().catch(() => {});
    // The new program writes its command line once it runs: the file may be there before its text.
    const restarted = join(folder, 'restarted');
    await expect
      .poll(() => (existsSync(restarted) ? readFileSync(restarted, 'utf8') : ''))
      .toContain('--automation');
  });
});
