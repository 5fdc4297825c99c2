import { mkdirSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

import { By, until } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { startApp, type AppSession } from './support/app';
import { chooseFile } from './support/fileChooser';
import { firmware, firmwareCapture } from './support/firmwareCapture';

const screenshotDir =
  process.env.KORVANE_SCREENSHOTS ?? fileURLToPath(new URL('../screenshots', import.meta.url));
const snapshot = firmwareCapture();

let app: AppSession;
beforeAll(async () => {
  app = await startApp();
});
afterAll(async () => app?.close());

const choose = (accept: string, name: string, bytes: Uint8Array) =>
  chooseFile(app.driver, accept, name, bytes);

// The text of every element that matches, as the page holds it.
const texts = (selector: string) =>
  app.driver.executeScript<string[]>(
    'return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent);',
    selector,
  );

async function statusReads(text: string) {
  const status = await app.driver.findElement(By.css('.status-line__message'));
  await app.driver.wait(until.elementTextIs(status, text), 30_000).catch(async () => {
    throw new Error(`The status line reads "${await status.getText()}", not "${text}"`);
  });
}

describe('symbols from the firmware ELF in the desktop app', () => {
  it('names the functions, checks the build and resolves a caller site to its inlined frames', async () => {
    await choose('.bin,.dump', 'capture.bin', snapshot);
    await statusReads(`Loaded capture.bin (${snapshot.length} bytes, PROF-BIN v5, 3 records)`);
    await choose('.elf,.map,.sym,.txt,.json', 'thumb_firmware.elf', firmware);
    await statusReads(
      'Loaded 7 symbols from thumb_firmware.elf (DWARF source lines active) for the current run only. Build checksum matches.',
    );
    mkdirSync(screenshotDir, { recursive: true });
    writeFileSync(
      `${screenshotDir}/symbols-elf-import.png`,
      Buffer.from(await app.driver.takeScreenshot(), 'base64'),
    );

    await expect
      .poll(async () => (await texts('.metrics-name')).sort())
      .toEqual(['hw_write', 'outer_task', 'reset_entry']);
    await expect
      .poll(async () => (await texts('.metrics-caller')).sort())
      .toEqual(['<root>', 'outer_task+0xe', 'reset_entry+0x8']);
    await expect
      .poll(() => texts('.status-line .toolbar-badge'))
      .toEqual(expect.arrayContaining(['7 symbols', 'ELF Verified Match']));

    const hwWrite = await app.driver.executeScript<Record<string, unknown>>(
      `return window.__KORVANE_WORKBENCH__.session.currentDump.records
         .find((r) => r.functionName === 'hw_write');`,
    );
    expect(hwWrite).toMatchObject({
      sourceLocation: expect.stringMatching(/^\/fixtures\/src\/firmware\.c:\d+$/),
      callerSourceLocation: '/fixtures/src/firmware.c:7',
      callerInlineFrames: [
        { function: 'leaf_step', file: '/fixtures/src/firmware.c', line: 7, column: 3 },
        { function: 'middle_step', file: '/fixtures/src/firmware.c', line: 12, column: 3 },
        { function: 'outer_task', file: '/fixtures/src/firmware.c', line: 17, column: 3 },
      ],
    });
  });
});
