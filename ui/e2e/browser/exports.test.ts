import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import { buildProf } from '../../model/testing/buildProf';
import { builtBundle, loadDemo, openWorkbench, screenshotPath } from './support/browserSuite';
import { exportAs } from './support/exportDialog';

declare global {
  interface Window {
    blobTypes: string[];
  }
}

// Remembers the type of every blob handed to a download link.
async function recordBlobTypes(page: Page) {
  await page.addInitScript(() => {
    window.blobTypes = [];
    const create = URL.createObjectURL.bind(URL);
    URL.createObjectURL = (object: Blob | MediaSource) => {
      if (object instanceof Blob) window.blobTypes.push(object.type);
      return create(object);
    };
  });
}

const records = [
  { fnAddress: 0x08001000, callCount: 4, totalCycles: 400n, minCycles: 90, maxCycles: 110 },
];

async function loadSnapshot(page: Page, bytes: Uint8Array) {
  await page.locator('input.workbench__chooser').setInputFiles({
    name: 'capture.bin',
    mimeType: 'application/octet-stream',
    buffer: Buffer.from(bytes),
  });
  await page.getByText(/^Snapshot: /).waitFor();
}

async function download(page: Page, act: () => Promise<void>) {
  const pending = page.waitForEvent('download');
  await act();
  return (await pending).suggestedFilename();
}

describe('exports in Chromium', () => {
  const suite = builtBundle();
  const open = () =>
    openWorkbench(suite.browser, suite.url, {
      viewport: { width: 1280, height: 900 },
      prepare: recordBlobTypes,
    });

  it('downloads every format of the demo from the dialog under its name and type', async () => {
    const page = await open();
    await loadDemo(page);
    const names: string[] = [];
    const formats = [
      'Hardware Snapshot Binary',
      'Function Metrics CSV',
      'Downstream Telemetry JSON',
      'Self-Contained Audit Report HTML',
      'Executive Summary Markdown',
      'Speedscope Flamegraph JSON',
      'Perfetto Timeline Trace JSON',
    ];
    for (const [index, label] of formats.entries()) {
      const screenshot =
        index === 3
          ? () => page.screenshot({ path: screenshotPath('export-dialog-dark.png') })
          : undefined;
      names.push((await exportAs(page, label, screenshot)).suggestedFilename());
    }
    const hex = names[1]?.replace(/^profiler_(.*)\.csv$/, '$1');
    expect(names).toEqual([
      `profiler_${hex}.bin`,
      `profiler_${hex}.csv`,
      `profiler_${hex}.telemetry.json`,
      `profiler_${hex}_audit_report.html`,
      `profiler_${hex}.md`,
      `profiler_${hex}.speedscope.json`,
      `profiler_${hex}.perfetto.json`,
    ]);
    await expect
      .poll(() => page.evaluate(() => window.blobTypes))
      .toEqual([
        'application/octet-stream',
        'text/csv',
        'application/json',
        'text/html;charset=utf-8',
        'text/markdown',
        'application/json',
        'application/json',
      ]);
    await expect
      .poll(() => page.locator('.status-line [role="status"]').textContent())
      .toBe(`Exported profiler_${hex}.perfetto.json for session 0x${hex}.`);
    await page.close();
  });

  it('asks before exporting a snapshot whose CRC failed; declining downloads nothing', async () => {
    const page = await open();
    await page.getByRole('button', { name: /^More/ }).click();
    await page.getByRole('button', { name: 'Salvage: OFF' }).click();
    await loadSnapshot(page, buildProf({ version: 5, records, trailerCrc32: 1 }));
    const questions: string[] = [];
    let answer = false;
    page.on('dialog', (dialog) => {
      questions.push(dialog.message());
      void (answer ? dialog.accept() : dialog.dismiss());
    });
    const exportBin = async () => {
      await page.getByRole('button', { name: 'Export...' }).click();
      await page.getByRole('dialog').getByRole('button', { name: 'Export .bin' }).click();
    };
    let downloads = 0;
    page.on('download', () => downloads++);
    await exportBin();
    expect(downloads).toBe(0);
    expect(questions[0]).toMatch(
      /\n\nSome export formats do not preserve integrity warnings\. A binary export writes a new CRC\. Review this before sharing the exported data\.\n\nContinue exporting\?$/,
    );
    answer = true;
    await expect.poll(() => download(page, exportBin)).toBe('profiler_0.bin');
    await page.close();
  });

  it('a writer that fails shows the error strip and no success text', async () => {
    const page = await open();
    // Telemetry version 1 admits no version-2 snapshot.
    await loadSnapshot(page, buildProf({ version: 2, records }));
    const status = page.locator('.status-line [role="status"]');
    const before = await status.textContent();
    await page.getByRole('button', { name: 'Export...' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByRole('radio', { name: /Downstream Telemetry JSON/ }).check();
    await dialog.getByRole('button', { name: 'Export .telemetry.json' }).click();
    await page.getByText('Export failed', { exact: true }).waitFor();
    await expect.poll(() => status.textContent()).not.toBe(before);
    await expect
      .poll(() => status.textContent())
      .toBe('Export failed: Generated downstream telemetry JSON failed v1 schema validation');
    await expect.poll(() => page.evaluate(() => window.blobTypes)).toEqual([]);
    await page.close();
  });
});
