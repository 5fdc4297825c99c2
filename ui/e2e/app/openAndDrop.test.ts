import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { By, Key, until } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { encodeProfV5 } from '../../model';
import { makeDump } from '../../model/testing/snapshots';
import { startApp, type AppSession } from './support/app';

const screenshotDir =
  process.env.KORVANE_SCREENSHOTS ?? fileURLToPath(new URL('../screenshots', import.meta.url));

const opened = encodeProfV5(makeDump({ records: 5, frequency: 168_000_000 }));
const dropped = encodeProfV5(makeDump({ records: 7, frequency: 64_000_000 }));

let app: AppSession;
let folder: string;
beforeAll(async () => {
  mkdirSync(screenshotDir, { recursive: true });
  folder = mkdtempSync(join(tmpdir(), 'korvane-open-'));
  app = await startApp();
});
afterAll(async () => {
  await app?.close();
  rmSync(folder, { recursive: true, force: true });
});

async function screenshot(name: string) {
  writeFileSync(join(screenshotDir, name), await app.driver.takeScreenshot(), 'base64');
}

async function statusIs(text: string) {
  const status = await app.driver.findElement(By.css('.status-line [role="status"]'));
  await app.driver.wait(until.elementTextIs(status, text), 10_000);
}

describe('snapshots in the desktop window', () => {
  it('opens a snapshot file chosen through the Open menu', async () => {
    const path = join(folder, 'motor.bin');
    writeFileSync(path, opened);
    const { driver } = app;
    await driver.findElement(By.css('button[aria-controls="toolbar-open"]')).click();
    const entry = await driver.findElement(By.xpath('//button[text()="Snapshot (.bin / .dump)"]'));
    await expect.poll(() => entry.isDisplayed()).toBe(true);
    // The entry's own chooser; the file is handed to it the way the file dialog would.
    const chooser = await driver.findElement(
      By.css('input[type="file"][accept=".bin,.dump"]:not(.workbench__chooser)'),
    );
    await chooser.sendKeys(path);
    await driver.actions().sendKeys(Key.ESCAPE).perform();
    await statusIs(`Loaded motor.bin (${opened.length} bytes, PROF-BIN v5, 5 records)`);
    await expect
      .poll(() => driver.findElement(By.css('.snapshot-line')).getText())
      .toBe('Snapshot: motor.bin · Clock: 168,000,000 Hz · Display: cyc');
    await screenshot('app-open-snapshot.png');
  });

  it('imports a snapshot dropped on the window', async () => {
    const { driver } = app;
    // What the window delivers for a file dragged from the desktop: drag events carrying it.
    const fire = (type: string) =>
      driver.executeScript(
        `const [type, name, bytes] = arguments;
         const transfer = new DataTransfer();
         transfer.items.add(new File([new Uint8Array(bytes)], name));
         document.querySelector('.workbench').dispatchEvent(
           new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: transfer }));`,
        type,
        'dropped.bin',
        Array.from(dropped),
      );
    await fire('dragover');
    await driver.wait(until.elementLocated(By.css('.drop-overlay')), 5_000);
    await screenshot('app-drop-overlay.png');
    await fire('drop');
    await statusIs('Drag & Drop complete: Loaded Snapshot (dropped.bin)');
    await expect.poll(() => driver.findElements(By.css('.drop-overlay'))).toHaveLength(0);
    await expect
      .poll(() => driver.findElement(By.css('.snapshot-line')).getText())
      .toBe('Snapshot: dropped.bin · Clock: 64,000,000 Hz · Display: cyc');
    await screenshot('app-drop-snapshot.png');
  });
});
