import { copyFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { By, until, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { encodeProfV5 } from '../../model';
import { makeDump } from '../../model/testing/snapshots';
import { appBinary, startApp, type AppSession } from './support/app';
import { chooseInFileDialog } from './support/fileDialog';
import { firmwareCapture, firmwareRecords } from './support/firmwareCapture';
import { waitForStatus } from './support/windowActions';

const screenshotDir =
  process.env.KORVANE_SCREENSHOTS ?? fileURLToPath(new URL('../screenshots', import.meta.url));
const watchPollMs = 1000;

async function statusIs(driver: WebDriver, text: string) {
  const status = await driver.findElement(By.css('.status-line [role="status"]'));
  await driver.wait(until.elementTextIs(status, text), 10_000).catch(async () => {
    throw new Error(`The status line reads "${await status.getText()}", not "${text}"`);
  });
}

async function chooseOpenEntry(driver: WebDriver, text: string) {
  await driver.findElement(By.css('button[aria-controls="toolbar-open"]')).click();
  await driver.findElement(By.xpath(`//button[text()=${JSON.stringify(text)}]`)).click();
}

describe('a snapshot watched on disk under a name that is not UTF-8', () => {
  const first = encodeProfV5(makeDump({ records: 5 }));
  const second = encodeProfV5(makeDump({ records: 7 }));
  let app: AppSession;
  let folder: string;
  // "run-é.bin" in Latin-1: the byte 0xE9 alone is not UTF-8.
  let path: Buffer;

  beforeAll(async () => {
    folder = mkdtempSync(join(tmpdir(), 'korvane-watch-'));
    path = Buffer.concat([Buffer.from(`${folder}/run-`), Buffer.from([0xe9]), Buffer.from('.bin')]);
    writeFileSync(path, first);
    // Under automation the app answers its dialog with the path the flag names. WebDriver hands
    // the app its arguments as text, which cannot carry the lone byte, so a launcher adds it.
    const launcher = join(folder, 'korvane');
    writeFileSync(
      launcher,
      Buffer.concat([
        Buffer.from(`#!/bin/sh\nexec '${appBinary}' "$@" '--automation-file-dialog=`),
        path,
        Buffer.from("'\n"),
      ]),
      { mode: 0o755 },
    );
    app = await startApp([], launcher);
  });
  afterAll(async () => {
    await app?.close();
    rmSync(folder, { recursive: true, force: true });
  });

  it('shows U+FFFD in the name, reloads from the real file and stops from its badge', async () => {
    const { driver } = app;
    await chooseOpenEntry(driver, 'Watch snapshot on disk…');
    await statusIs(driver, `Loaded run-\uFFFD.bin (${first.length} bytes, PROF-BIN v5, 5 records)`);
    const badge = await driver.findElement(By.xpath('//*[starts-with(., "Watching run-")]'));
    await expect.poll(() => badge.getAttribute('title')).toBe(`${folder}/run-\uFFFD.bin`);

    writeFileSync(path, second);
    await statusIs(
      driver,
      `Loaded run-\uFFFD.bin (${second.length} bytes, PROF-BIN v5, 7 records)`,
    );

    const stop = By.css('button[aria-label="Stop watching snapshot"]');
    await driver.findElement(stop).click();
    await driver.wait(async () => (await driver.findElements(stop)).length === 0, 5_000);
    // Unwatched: a later change is not loaded.
    writeFileSync(path, first);
    await new Promise((resolve) => setTimeout(resolve, 2.5 * watchPollMs));
    const status = await driver.findElement(By.css('.status-line [role="status"]')).getText();
    expect(status).toBe(`Loaded run-\uFFFD.bin (${second.length} bytes, PROF-BIN v5, 7 records)`);
  });
});

describe('watching files chosen in the real file dialog', () => {
  let app: AppSession;
  let folder: string;

  beforeAll(async () => {
    folder = mkdtempSync(join(tmpdir(), 'korvane-watch-dialog-'));
    copyFileSync(
      fileURLToPath(new URL('../../../tests/fixtures/elf/thumb_firmware.elf', import.meta.url)),
      join(folder, 'thumb_firmware.elf'),
    );
    writeFileSync(join(folder, 'capture.bin'), firmwareCapture());
    app = await startApp();
  });
  afterAll(async () => {
    await app?.close();
    rmSync(folder, { recursive: true, force: true });
  });

  const names = () =>
    app.driver.executeScript<string[]>(
      "return [...document.querySelectorAll('.metrics-name')].map((e) => e.textContent).sort();",
    );

  it('names a watched capture from the watched firmware and reloads a rewrite named within two polls', async () => {
    const { driver } = app;
    await chooseOpenEntry(driver, 'Watch ELF on disk…');
    await chooseInFileDialog(join(folder, 'thumb_firmware.elf'));
    await waitForStatus(driver, /^Loaded 7 symbols from thumb_firmware\.elf /);

    const capture = join(folder, 'capture.bin');
    await chooseOpenEntry(driver, 'Watch snapshot on disk…');
    await chooseInFileDialog(capture);
    await statusIs(
      driver,
      `Loaded capture.bin (${firmwareCapture().length} bytes, PROF-BIN v5, 3 records)`,
    );
    await expect.poll(() => names()).toEqual(['hw_write', 'outer_task', 'reset_entry']);

    // Count the reads of the capture that start after the rewrite and before it is shown: the
    // first sees the new content, the next finds it settled and reloads.
    await driver.executeScript(
      `const [id, shownRecords] = arguments;
       const root = window.__KORVANE_WORKBENCH__;
       const reads = (window.__watchReads = []);
       const fetch = window.fetch;
       window.fetch = (url, init) => {
         if (String(url).endsWith('/read_watch_file') && JSON.parse(init.body).id === id &&
             root.session.currentDump.records.length !== shownRecords)
           reads.push(id);
         return fetch(url, init);
       };`,
      await driver.executeScript<number>(
        "return window.__KORVANE_WORKBENCH__.poller.entries.get('snapshot').file.id;",
      ),
      2,
    );
    const rewritten = firmwareCapture(firmwareRecords.slice(0, 2));
    writeFileSync(capture, rewritten);
    const written = Date.now();
    await driver.executeScript('window.__watchReads.length = 0;');
    await statusIs(
      driver,
      `Loaded capture.bin (${rewritten.length} bytes, PROF-BIN v5, 2 records)`,
    );
    const reloadMs = Date.now() - written;
    expect(
      await driver.executeScript<number>('return window.__watchReads.length;'),
    ).toBeLessThanOrEqual(2);
    await expect.poll(() => names()).toEqual(['outer_task', 'reset_entry']);
    console.log(`watched reload shown ${reloadMs} ms after the rewrite`);

    mkdirSync(screenshotDir, { recursive: true });
    writeFileSync(
      `${screenshotDir}/app-watch-reload-named.png`,
      Buffer.from(await driver.takeScreenshot(), 'base64'),
    );
  });
});
