// The function drawer in the real window: a capture from the simulated target over loopback TCP,
// named by the fixture firmware's ELF, inspected on the edge whose caller site resolves to
// frames that the compiler inlined.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { By, until } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { startApp, type AppSession } from './support/app';
import { chooseFile } from './support/fileChooser';
import { firmware, firmwareCapture } from './support/firmwareCapture';
import { startSimulatedTarget, type SimulatedTarget } from './support/simtarget';
import { clickButton, connectTcpTarget, waitForStatus } from './support/windowActions';

const screenshotDir =
  process.env.KORVANE_SCREENSHOTS ?? fileURLToPath(new URL('../screenshots', import.meta.url));
const capture = firmwareCapture();
const folder = mkdtempSync(join(tmpdir(), 'korvane-drawer-'));

let app: AppSession;
let target: SimulatedTarget | undefined;
beforeAll(async () => {
  writeFileSync(join(folder, 'capture.bin'), capture);
  target = await startSimulatedTarget(['--dump-file', join(folder, 'capture.bin')]);
  app = await startApp();
});
afterAll(async () => {
  target?.stop();
  await app?.close();
  rmSync(folder, { recursive: true, force: true });
});

describe('the function drawer in the desktop app', () => {
  it('shows the inlined caller frames of a captured edge', async () => {
    const { driver } = app;
    await chooseFile(driver, '.elf,.map,.sym,.txt,.json', 'thumb_firmware.elf', firmware);
    await waitForStatus(driver, /^Loaded 7 symbols from thumb_firmware\.elf /, 30_000);
    await connectTcpTarget(driver, target?.address ?? '');
    await clickButton(driver, 'Capture');
    await waitForStatus(
      driver,
      new RegExp(`^Captured ${capture.length} bytes from hardware: PROF-BIN v5, 3 records\\.`),
      30_000,
    );

    const name = await driver.wait(
      until.elementLocated(By.css('button[aria-label^="Inspect hw_write, caller "]')),
      10_000,
    );
    await name.click();
    const drawer = await driver.wait(
      until.elementLocated(By.css('[aria-label="Function inspector: hw_write"]')),
      10_000,
    );
    const inlined = await drawer.findElement(By.css('.fn-site__inlined'));
    await expect
      .poll(() => inlined.getText())
      .toBe(
        'Inlined: leaf_step (/fixtures/src/firmware.c:7) ← middle_step (/fixtures/src/firmware.c:12) ← outer_task (/fixtures/src/firmware.c:17)',
      );
    await expect
      .poll(() => drawer.findElement(By.css('.fn-site__caller')).getText())
      .toBe('outer_task+0xe · /fixtures/src/firmware.c:7');
    await expect
      .poll(() =>
        driver.executeScript<string | null>(
          'return document.activeElement?.getAttribute("aria-label");',
        ),
      )
      .toBe('Close function inspector');

    await driver.executeScript(
      'arguments[0].scrollIntoView({ block: "end" });',
      await drawer.findElement(By.css('.fn-sites')),
    );
    mkdirSync(screenshotDir, { recursive: true });
    writeFileSync(
      `${screenshotDir}/app-function-drawer-inlined-frames.png`,
      await driver.takeScreenshot(),
      'base64',
    );
  });
});
