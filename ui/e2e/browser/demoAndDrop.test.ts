import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import { encodeProfV5 } from '../../model';
import { concat, frame, slot } from '../../model/testing/buildStream';
import { makeDump } from '../../model/testing/snapshots';
import { builtBundle, loadDemo, openWorkbench, screenshotPath } from './support/browserSuite';

interface DroppedFile {
  name: string;
  bytes: number[];
}

const snapshot = Array.from(encodeProfV5(makeDump({ records: 3, frequency: 48_000_000 })));
// The same snapshot with its CRC-32 trailer broken.
const damaged = snapshot.map((b, i) => (i === snapshot.length - 1 ? b ^ 0xff : b));
const firmware = Array.from(
  readFileSync(
    fileURLToPath(new URL('../../../tests/fixtures/elf/thumb_firmware.elf', import.meta.url)),
  ),
);
const stream = Array.from(
  concat(frame(0, [slot({ type: 3, ctx: 1, delta: 5 }), slot({ type: 1, ctx: 1, delta: 7 })])),
);

describe('the demo and dropped files in Chromium', () => {
  const suite = builtBundle();
  const open = () =>
    openWorkbench(suite.browser, suite.url, { viewport: { width: 1280, height: 800 } });

  const statusLine = (page: Page) => page.locator('.status-line [role="status"]');
  const snapshotLine = (page: Page) => page.getByText(/^Snapshot: /);
  const overlay = (page: Page) => page.getByRole('heading', { name: 'Drop Files to Load' });

  // Fires a drag event at the workbench's element the way the window delivers a file drag.
  function drag(
    page: Page,
    type: 'dragover' | 'dragleave' | 'drop',
    files: DroppedFile[] = [],
    options: { target?: string; relatedTarget?: string } = {},
  ) {
    return page.evaluate(
      ({ type, files, target, relatedTarget }) => {
        const transfer = new DataTransfer();
        for (const f of files) transfer.items.add(new File([new Uint8Array(f.bytes)], f.name));
        const at = document.querySelector(target ?? '.workbench');
        const related = relatedTarget ? document.querySelector(relatedTarget) : null;
        at?.dispatchEvent(
          new DragEvent(type, {
            bubbles: true,
            cancelable: true,
            dataTransfer: transfer,
            relatedTarget: related,
          }),
        );
      },
      { type, files, ...options },
    );
  }

  async function dropFiles(page: Page, files: DroppedFile[]) {
    await drag(page, 'dragover', files);
    await overlay(page).waitFor();
    await drag(page, 'drop', files);
    await overlay(page).waitFor({ state: 'detached' });
    await page.locator('.operation-pending').waitFor({ state: 'detached' });
  }

  it('loads the demo from the welcome card and clears it from the More menu', async () => {
    const page = await open();
    await loadDemo(page);
    await expect
      .poll(() => statusLine(page).textContent())
      .toBe('Loaded simulated Cortex-M4 demo session');
    await expect
      .poll(() => snapshotLine(page).textContent())
      .toBe('Snapshot: Synthetic demo · Clock: 64,000,000 Hz · Display: cyc');
    const table = page.getByRole('table');
    for (const name of ['Task_MotorControl', 'FOC_ControlLoop', 'ADC1_COMP_IRQHandler']) {
      await table.getByText(name, { exact: true }).first().waitFor();
    }
    await page.screenshot({ path: screenshotPath('demo-loaded.png') });

    await page.getByRole('button', { name: 'More actions' }).click();
    await page.getByRole('button', { name: 'Clear Demo' }).click();
    await page.getByRole('heading', { name: 'Ready for Telemetry' }).waitFor();
    await expect.poll(() => page.getByText('Demo Mode Active:').count()).toBe(0);
    await expect.poll(() => statusLine(page).textContent()).toBe('Returned to clean workspace');

    await page.getByRole('button', { name: 'More actions' }).click();
    await page.getByRole('button', { name: 'Load Demo', exact: true }).click();
    await page.getByRole('button', { name: 'Return to Clean Workspace' }).click();
    await page.getByRole('heading', { name: 'Ready for Telemetry' }).waitFor();
    await page.close();
  });

  it('routes dropped files by name in order and stops at the first it cannot import', async () => {
    const page = await open();
    await drag(page, 'dragover');
    await overlay(page).waitFor();
    await expect
      .poll(() => page.locator('.drop-overlay p').textContent())
      .toBe(
        'Release to load PROF-BIN (.bin), Stream (.stream), or Symbols (.elf, .map, .sym, .json)',
      );
    await page.screenshot({ path: screenshotPath('drop-overlay.png') });
    await drag(page, 'dragleave');

    await dropFiles(page, [
      { name: 'motor.bin', bytes: snapshot },
      { name: 'thumb_firmware.elf', bytes: firmware },
      { name: 'notes.docx', bytes: [1] },
    ]);
    await expect.poll(() => snapshotLine(page).textContent()).toContain('Snapshot: motor.bin');
    await expect.poll(() => page.getByText('7 symbols').count()).toBe(1);
    await expect
      .poll(() => statusLine(page).textContent())
      .toBe('File not imported: Unsupported file type: notes.docx.');

    await dropFiles(page, [
      { name: 'second.DUMP', bytes: snapshot },
      { name: 'trace.STFR', bytes: stream },
      { name: 'notes.docx', bytes: [1] },
    ]);
    await expect
      .poll(() => statusLine(page).textContent())
      .toBe('File not imported: Unsupported file type: notes.docx.');
    await page.getByRole('heading', { name: 'No timeline loaded' }).waitFor({ state: 'detached' });
    await expect.poll(() => snapshotLine(page).textContent()).toContain('Snapshot: second.DUMP');

    await dropFiles(page, [
      { name: 'third.bin', bytes: snapshot },
      { name: 'run.stream', bytes: stream },
    ]);
    await expect
      .poll(() => statusLine(page).textContent())
      .toBe('Drag & Drop complete: Loaded Snapshot (third.bin) + Stream (run.stream)');
    await page.screenshot({ path: screenshotPath('drop-complete.png') });
    await page.close();
  });

  it('keeps the data shown before a dropped file whose import fails', async () => {
    const page = await open();
    await dropFiles(page, [{ name: 'good.bin', bytes: snapshot }]);
    await dropFiles(page, [{ name: 'broken.bin', bytes: damaged }]);
    const alert = page.getByRole('alert');
    await expect.poll(() => alert.textContent()).toContain('Snapshot import failed');
    await expect.poll(() => alert.textContent()).toContain('broken.bin: ');
    await expect.poll(() => snapshotLine(page).textContent()).toContain('Snapshot: good.bin');
    // An ELF without function symbols fails its import and reports itself; the drop stops there.
    await dropFiles(page, [
      { name: 'fw.elf', bytes: [0x7f, 0x45, 0x4c, 0x46] },
      { name: 'later.bin', bytes: snapshot },
    ]);
    await expect.poll(() => alert.textContent()).toContain('Symbols not loaded');
    await expect
      .poll(() => alert.textContent())
      .toContain('No function symbols were found in fw.elf.');
    await expect.poll(() => snapshotLine(page).textContent()).toContain('Snapshot: good.bin');

    await page.getByRole('button', { name: 'Load Demo Data' }).waitFor({ state: 'detached' });
    await page.getByRole('button', { name: 'More actions' }).click();
    await page.getByRole('button', { name: 'Load Demo', exact: true }).click();
    await dropFiles(page, [
      { name: 'broken.bin', bytes: damaged },
      { name: 'run.stream', bytes: stream },
    ]);
    await expect.poll(() => snapshotLine(page).textContent()).toContain('Snapshot: Synthetic demo');
    await page.getByText('Demo Mode Active:').waitFor();
    await page.screenshot({ path: screenshotPath('drop-failed-import-keeps-demo.png') });
    await page.close();
  });

  it('keeps the overlay while the drag moves onto elements inside the workbench', async () => {
    const page = await open();
    await drag(page, 'dragover', [], { target: 'main' });
    await overlay(page).waitFor();
    // The pointer moves from the tab row onto a button inside it, and onto the overlay.
    await drag(page, 'dragleave', [], { target: 'nav', relatedTarget: 'nav button' });
    await drag(page, 'dragleave', [], { target: 'main', relatedTarget: '.drop-overlay' });
    await expect.poll(() => overlay(page).count()).toBe(1);
    // Out of the window: nothing inside the workbench receives the pointer.
    await drag(page, 'dragleave', [], { target: 'nav' });
    await overlay(page).waitFor({ state: 'detached' });
    await drag(page, 'dragover');
    await overlay(page).waitFor();
    await drag(page, 'dragleave', [], { relatedTarget: 'body' });
    await overlay(page).waitFor({ state: 'detached' });
    await page.close();
  });
});
