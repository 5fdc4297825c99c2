import { mkdirSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

import { By, Key, until } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { startApp, type AppSession } from './support/app';
import { startSimulatedTarget, type SimulatedTarget } from './support/simtarget';
import {
  chooseInTargetMenu,
  clickButton,
  connectTcpTarget,
  findButton,
  openTargetMenu as openTargetMenuOf,
  waitForStatus as waitForStatusOf,
} from './support/windowActions';

// The simulated target's default snapshot: version 5, 16 records of 48 bytes, 32-byte header,
// 4-byte trailer.
const records = 16;
const blockLength = 32 + records * 48 + 4;

const screenshotDir =
  process.env.KORVANE_SCREENSHOTS ?? fileURLToPath(new URL('../screenshots', import.meta.url));

let app: AppSession;
const targets: SimulatedTarget[] = [];
beforeAll(async () => {
  mkdirSync(screenshotDir, { recursive: true });
  app = await startApp();
});
afterAll(async () => {
  for (const target of targets) target.stop();
  await app?.close();
});

async function target(options: string[]) {
  const started = await startSimulatedTarget(options);
  targets.push(started);
  return started;
}

const button = (text: string) => findButton(app.driver, text);
const click = (text: string) => clickButton(app.driver, text);
const openTargetMenu = () => openTargetMenuOf(app.driver);
const choose = (label: string, value: string) => chooseInTargetMenu(app.driver, label, value);
const statusLine = () => app.driver.findElement(By.css('.status-line__message'));
const waitForStatus = (pattern: RegExp) => waitForStatusOf(app.driver, pattern);

const summary = () => app.driver.findElement(By.css('.target-summary')).getText();

async function screenshot(name: string) {
  writeFileSync(`${screenshotDir}/${name}.png`, await app.driver.takeScreenshot(), 'base64');
}

// Counts the distinct live-poll texts the status line shows (each carries its time of day).
async function countLivePolls(atLeast: number) {
  const seen = new Set<string>();
  await app.driver.wait(async () => {
    const text = await statusLine().getText();
    if (text.startsWith('Live hardware poll:')) seen.add(text);
    return seen.size >= atLeast;
  }, 15_000);
  return [...seen];
}

// The road every link shares: connect, capture, status, reset, live capture for a few polls, a
// link lost during live capture when the target goes away, and a new connection afterwards,
// which the native side refuses while the lost link is still open.
async function targetRoad(
  name: string,
  options: string[],
  connect: (sim: SimulatedTarget) => Promise<void>,
) {
  const sim = await target(options);
  await connect(sim);
  await expect.poll(() => summary()).toBe(sim.address);
  await openTargetMenu();
  await screenshot(`target-${name}-connected-menu`);
  await app.driver.actions().sendKeys(Key.ESCAPE).perform();

  await click('Capture');
  await waitForStatus(
    new RegExp(
      `^Captured ${blockLength} bytes from hardware: PROF-BIN v5, ${records} records\\. CRC-32 VALID\\.$`,
    ),
  );
  await screenshot(`target-${name}-captured`);

  await openTargetMenu();
  await click('Query Status');
  await waitForStatus(/^Target status: Enabled YES; 168\.0 MHz \(168,000,000 Hz\)\.$/);

  await openTargetMenu();
  await click('Reset Hardware Counters…');
  const prompt = await app.driver.wait(until.alertIsPresent(), 5000);
  await expect.poll(() => prompt.getText()).toMatch(/^Reset hardware profiler counters\?/);
  await prompt.accept();
  await waitForStatus(/^Hardware counters reset\./);

  await click('Live Capture');
  const polls = await countLivePolls(3);
  expect(polls[0]).toMatch(
    new RegExp(`^Live hardware poll: ${blockLength} bytes, ${records} records\\. CRC-32 VALID at `),
  );
  await click('Stop Capture');
  await button('Live Capture');

  await click('Live Capture');
  await countLivePolls(1);
  sim.stop();
  await waitForStatus(/^Target disconnected: Target disconnected: .+ Last capture preserved\.$/);
  await button('Live Capture');
  await expect.poll(() => summary()).toBe('Disconnected');
  const alert = await app.driver.findElement(By.css('.operation-error')).getText();
  expect(alert).toMatch(/Use Target to reconnect explicitly\./);
  await screenshot(`target-${name}-link-lost`);

  const next = await target(options);
  await connect(next);
  await openTargetMenu();
  await click('Disconnect');
  await waitForStatus(/^Target (TCP\/RTT connection closed|serial port disconnected)\.$/);
  await expect.poll(() => summary()).toBe('Disconnected');
}

describe('the target road in the real window', () => {
  it('over TCP: connect, capture, query, reset, live capture and a lost link', async () => {
    await targetRoad('tcp', ['--host', '127.0.0.1'], (sim) =>
      connectTcpTarget(app.driver, sim.address),
    );
  });

  it('over a pseudo-terminal serial port: the same road', async () => {
    await targetRoad('serial', ['--pty'], async (sim) => {
      // The system's port enumeration never lists a pseudo-terminal; the automation hook adds it
      // to the listing the Target menu shows.
      await app.driver.executeScript(
        'window.__KORVANE_TARGET__.addSerialPort(arguments[0])',
        sim.address,
      );
      await openTargetMenu();
      await choose('Transport', 'UART_SERIAL');
      await click('Refresh serial ports');
      await choose('Serial port', sim.address);
      await choose('Baud rate · 8N1', '921600');
      await click('Connect COM');
      await waitForStatus(
        new RegExp(
          `^Connected to target on ${sim.address} \\(921600 8N1\\)\\. Ready to capture\\.$`,
        ),
      );
    });
  });
});
