import { createHash } from 'node:crypto';

import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import { encodeProfV5 } from '../../model';
import { makeDump } from '../../model/testing/snapshots';
import { builtBundle, openWorkbench, screenshotPath } from './support/browserSuite';

// Three records named by address, each with a maximum of 200 cycles at 64 MHz.
const snapshot = Buffer.from(encodeProfV5(makeDump({ records: 3 })));
const csv = Buffer.from(
  'function,max_cycles\r\n0x08001000,250\r\n0x08001100,190\r\n"0x08001200",200\r\nnot_measured,75\r\n',
);
const sidecar = Buffer.from(
  JSON.stringify({
    analysis_kind: 'static_timing_estimate',
    schema_version: 1,
    cpu_clock_hz: 64_000_000,
    elf_sha256: 'e'.repeat(64),
    csv_sha256: createHash('sha256').update(csv).digest('hex').toUpperCase(),
    config_sha256: 'c'.repeat(64),
    model: 'in-order pipeline',
  }),
);

async function chooseFromOpenMenu(page: Page, entry: string, name: string, buffer: Buffer) {
  await page.getByRole('button', { name: /^Open/ }).click();
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: entry, exact: true }).click();
  await (await chooser).setFiles({ name, mimeType: 'text/plain', buffer });
  await page.locator('.operation-pending').waitFor({ state: 'detached' });
}

describe('static timing in Chromium', () => {
  const suite = builtBundle();

  it('imports a WCET CSV and its sidecar through the Open menu and compares', async () => {
    const page = await openWorkbench(suite.browser, suite.url, {
      viewport: { width: 1280, height: 800 },
    });
    await page.locator('input.workbench__chooser').setInputFiles({
      name: 'capture.bin',
      mimeType: 'application/octet-stream',
      buffer: snapshot,
    });
    await page.getByText(/^Snapshot: /).waitFor();

    await chooseFromOpenMenu(page, 'WCET CSV / sidecar', 'wcet.csv', csv);
    const status = page.locator('.status-line [role="status"]');
    await expect
      .poll(() => status.textContent())
      .toBe(
        'Loaded 4 static estimates from wcet.csv. Load its .analysis.json sidecar to verify it, or set the analysis clock manually.',
      );
    await page
      .getByRole('heading', { name: 'Static Timing Estimate vs. Measured Maximum' })
      .waitFor();
    // Without a clock every compared pair needs one.
    await expect.poll(() => page.getByText('CLOCK REQUIRED').count()).toBe(3);

    await chooseFromOpenMenu(page, 'WCET CSV / sidecar', 'wcet.analysis.json', sidecar);
    await page.getByText('Sidecar matches CSV').waitFor();
    const rows = await page
      .getByRole('region', { name: 'Static estimate comparison, scroll horizontally' })
      .locator('tbody tr')
      .evaluateAll((trs) => trs.map((tr) => [...tr.children].map((td) => td.textContent)));
    expect(rows).toEqual([
      ['0x08001000', 'WITHIN ESTIMATE', '200 c', '250 c', '50 c', '20.00%', 'None'],
      ['0x08001100', 'EXCEEDS ESTIMATE', '200 c', '190 c', '-10 c', '-5.26%', 'CRITICAL +10 c'],
      ['0x08001200', 'WITHIN ESTIMATE', '200 c', '200 c', '0 c', '0.00%', 'None'],
      ['not_measured', 'NO MEASUREMENT', 'N/A', '75 c', 'N/A', 'N/A', 'N/A'],
    ]);
    await page.screenshot({ path: screenshotPath('static-timing-comparison.png'), fullPage: true });

    // A malformed file keeps what was shown.
    await chooseFromOpenMenu(
      page,
      'WCET CSV / sidecar',
      'broken.csv',
      Buffer.from('function,max_cycles\nf,1.5\n'),
    );
    await expect
      .poll(() => page.getByText('Static analysis import failed', { exact: true }).count())
      .toBe(1);
    await expect.poll(() => page.getByText('Sidecar matches CSV').count()).toBe(1);
    await page.close();
  });
});
