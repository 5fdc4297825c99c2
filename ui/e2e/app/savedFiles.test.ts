import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { By, Key } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { dumpCall, invokeNative } from '../../model/testing/nativeInvoke';
import type { DumpParseResult } from '../../model/types';
import { startApp, type AppSession } from './support/app';
import { firmwareCapture, firmwarePath, firmwareRecords } from './support/firmwareCapture';
import { privateHome } from './support/privateHome';
import { startSimulatedTarget, type SimulatedTarget } from './support/simtarget';
import {
  clickButton,
  connectTcpTarget,
  findButton,
  openTargetMenu,
  waitForStatus,
} from './support/windowActions';

const screenshotDir =
  process.env.KORVANE_SCREENSHOTS ?? fileURLToPath(new URL('../screenshots', import.meta.url));
// What the simulated target answers: a capture of the fixture firmware's build, one record
// with a latency histogram.
const snapshot = firmwareCapture(
  firmwareRecords.map((record, i) =>
    i === 1 ? { ...record, buckets: [0, 0, 4, 0, 0, 0, 0, 0] } : record,
  ),
  0xc0ffee,
);

let app: AppSession;
let folder: string;
let downloads: string;
let target: SimulatedTarget | undefined;
beforeAll(async () => {
  folder = mkdtempSync(join(tmpdir(), 'korvane-files-'));
  const home = privateHome(folder);
  downloads = home.downloads;
  writeFileSync(join(folder, 'capture.bin'), snapshot);
  app = await startApp([], undefined, home.env);
});
afterAll(async () => {
  target?.stop();
  await app?.close();
  rmSync(folder, { recursive: true, force: true });
});

// The file once the download has written `size` bytes of it, or once its size holds still.
async function downloaded(name: string, size?: number): Promise<Buffer> {
  const path = join(downloads, name);
  let last = -1;
  await app.driver.wait(() => {
    if (!existsSync(path)) return false;
    const now = statSync(path).size;
    const done = size === undefined ? now > 0 && now === last : now === size;
    last = now;
    return done;
  }, 10_000);
  return readFileSync(path);
}

async function exportFromDialog(format: string, fileName?: string) {
  const { driver } = app;
  await clickButton(driver, 'Export...');
  const dialog = await driver.findElement(By.css('[role="dialog"]'));
  await dialog.findElement(By.xpath(`.//label[contains(., ${JSON.stringify(format)})]`)).click();
  if (fileName !== undefined) {
    const field = await dialog.findElement(By.css('input[type="text"]'));
    await field.clear();
    await field.sendKeys(fileName);
  }
  await dialog
    .findElement(By.xpath('.//button[starts-with(normalize-space(.), "Export ")]'))
    .click();
}

// Hands a file on disk to one of the Open menu's choosers, as the file dialog would.
async function openFromMenu(accept: string, path: string) {
  const { driver } = app;
  await driver.findElement(By.css('button[aria-controls="toolbar-open"]')).click();
  const chooser = await driver.findElement(
    By.css(`input[type="file"][accept="${accept}"]:not(.workbench__chooser)`),
  );
  await chooser.sendKeys(path);
  await driver.actions().sendKeys(Key.ESCAPE).perform();
}

function decodedNatively(bytes: Uint8Array): DumpParseResult {
  const [reply] = invokeNative<DumpParseResult>([dumpCall(bytes, false)]);
  if (!reply || 'err' in reply) throw new Error(`parse_dump_bytes refused it: ${reply?.err}`);
  return reply.ok;
}

describe('files the desktop window saves', () => {
  it('exports a capture and a report into the download folder under their base names', async () => {
    const { driver } = app;
    target = await startSimulatedTarget([
      '--host',
      '127.0.0.1',
      '--dump-file',
      join(folder, 'capture.bin'),
    ]);
    await connectTcpTarget(driver, target.address);
    await clickButton(driver, 'Capture');
    await waitForStatus(driver, /^Captured \d+ bytes from hardware: PROF-BIN v5, 3 records\./);

    await exportFromDialog('Hardware Snapshot Binary');
    const status = await waitForStatus(driver, /^Exported PROF-BIN v5 binary \(\d+ bytes/);
    const size = Number(/\((\d+) bytes/.exec(status)?.[1]);
    const exported = await downloaded('profiler_c0ffee.bin', size);
    const original = decodedNatively(snapshot);
    const roundTrip = decodedNatively(exported);
    expect(roundTrip.records).toEqual(original.records);
    // The version-5 writer leaves out the metadata block by design.
    expect(roundTrip.header).toEqual({
      ...original.header,
      headerSize: 32,
      headerFlags: 0,
      extMetadata: null,
    });

    // A typed name with folders, `..` and a character file systems refuse is saved under its
    // cleaned base name, and the status line names that file.
    await exportFromDialog('Executive Summary Markdown', '../../outside/notes/re|port');
    await waitForStatus(driver, /^Exported re_port\.md for session 0xc0ffee\.$/);
    const report = (await downloaded('re_port.md')).toString();
    expect(report).toMatch(/^# /);
    expect(readdirSync(downloads).sort()).toEqual(['profiler_c0ffee.bin', 're_port.md']);
    expect(readdirSync(folder).sort()).toEqual(['capture.bin', 'home']);

    // A connected link would keep the serial settings when the workspace opens.
    await openTargetMenu(driver);
    await clickButton(driver, 'Disconnect');
    await waitForStatus(driver, /^Target TCP\/RTT connection closed\.$/);
  });

  it('saves the workspace beside the earlier one and opens it from the Open menu', async () => {
    const { driver } = app;
    // The firmware ELF names the capture, so that the workspace carries its digest.
    await openFromMenu('.elf,.map,.sym,.txt,.json', firmwarePath);
    await waitForStatus(
      driver,
      /^Loaded 7 symbols from thumb_firmware\.elf .*Build checksum matches\.$/,
    );
    await clickButton(driver, 'ms');
    const save = async () => {
      await driver
        .findElement(By.xpath("//button[starts-with(normalize-space(.), 'More')]"))
        .click();
      await clickButton(driver, 'Save workspace (.profproj)');
      await waitForStatus(
        driver,
        /^Saved workspace: 0 SLA budgets, 115200 baud( on \S+)?\. Capture data is not included\.$/,
      );
    };
    await save();
    const saved = JSON.parse((await downloaded('korvane.profproj')).toString()) as {
      display_unit: string;
      elf: { name: string; sha256: string };
    };
    expect(saved.display_unit).toBe('ms');
    expect(saved.elf.name).toBe('thumb_firmware.elf');
    expect(saved.elf.sha256).toMatch(/^[0-9a-f]{64}$/);
    // A second save never replaces the first.
    await save();
    await downloaded('korvane (1).profproj');

    await clickButton(driver, 'cyc');
    await openFromMenu('.profproj', join(downloads, 'korvane.profproj'));
    await waitForStatus(
      driver,
      /^Opened workspace korvane\.profproj: 0 SLA budgets, 115200 baud\. Loaded ELF matches the workspace \(thumb_firmware\.elf\)\.$/,
    );
    await expect
      .poll(async () => (await findButton(driver, 'ms')).getAttribute('aria-pressed'))
      .toBe('true');
    mkdirSync(screenshotDir, { recursive: true });
    writeFileSync(
      join(screenshotDir, 'app-open-workspace.png'),
      await driver.takeScreenshot(),
      'base64',
    );
  });
});
