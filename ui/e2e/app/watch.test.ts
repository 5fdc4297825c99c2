import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { By, until } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { encodeProfV5 } from '../../model';
import { makeDump } from '../../model/testing/snapshots';
import { startApp, type AppSession } from './support/app';

const first = encodeProfV5(makeDump({ records: 5 }));
const second = encodeProfV5(makeDump({ records: 7 }));

let app: AppSession;
let folder: string;
let path: string;
beforeAll(async () => {
  folder = mkdtempSync(join(tmpdir(), 'korvane-watch-'));
  path = join(folder, 'run.bin');
  writeFileSync(path, first);
  // WebDriver cannot click the native dialog: under automation the app answers it with `path`.
  app = await startApp([`--automation-file-dialog=${path}`]);
});
afterAll(async () => {
  await app?.close();
  rmSync(folder, { recursive: true, force: true });
});

async function statusIs(text: string) {
  const status = await app.driver.findElement(By.css('.status-line [role="status"]'));
  await app.driver.wait(until.elementTextIs(status, text), 10_000);
}

describe('a snapshot watched on disk', () => {
  it('loads once settled, reloads each settled change and stops from its badge', async () => {
    const { driver } = app;
    await driver.findElement(By.css('button[aria-controls="toolbar-open"]')).click();
    await driver.findElement(By.xpath('//button[text()="Watch snapshot on disk…"]')).click();
    await statusIs(`Loaded run.bin (${first.length} bytes, PROF-BIN v5, 5 records)`);

    writeFileSync(path, second);
    await statusIs(`Loaded run.bin (${second.length} bytes, PROF-BIN v5, 7 records)`);

    const stop = By.css('button[aria-label="Stop watching snapshot"]');
    await driver.findElement(stop).click();
    await driver.wait(async () => (await driver.findElements(stop)).length === 0, 5_000);
    // Unwatched: a later change is not loaded.
    writeFileSync(path, first);
    await new Promise((resolve) => setTimeout(resolve, 2_500));
    const status = await driver.findElement(By.css('.status-line [role="status"]')).getText();
    expect(status).toBe(`Loaded run.bin (${second.length} bytes, PROF-BIN v5, 7 records)`);
  });
});
