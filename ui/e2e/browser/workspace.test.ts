// Workspace files in Chromium: saved through a real download and opened again from the Open
// menu, symbols restored from the symbol cache, and the serial settings of a connected link.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import type { Page } from 'playwright-core';
import { afterAll, describe, expect, it } from 'vitest';

import { buildProf } from '../../model/testing/buildProf';
import { serializeWorkspace, type WorkspaceSettings } from '../../workspace/workspaceFile';
import { builtBundle, openWorkbench, viewTab } from './support/browserSuite';
import { installDesktopBridge } from './support/desktopBridge';

const folder = mkdtempSync(join(tmpdir(), 'korvane-workspace-'));
afterAll(() => rmSync(folder, { recursive: true, force: true }));

const capture = buildProf({
  version: 5,
  records: [
    { fnAddress: 0x08001000, callCount: 4, totalCycles: 400n, minCycles: 90, maxCycles: 110 },
    { fnAddress: 0x08002000, callCount: 2, totalCycles: 300n, minCycles: 140, maxCycles: 160 },
  ],
});

const settings: WorkspaceSettings = {
  serial: { portName: '/dev/ttyACM0', baudRate: 115200 },
  displayUnit: 'ms',
  budgets: new Map([['Motor_Step', 200]]),
  warnPercent: 80,
  wcetAllowance: 0,
  elf: null,
};

function workspaceFile(name: string, overrides: Partial<WorkspaceSettings>): string {
  const path = join(folder, name);
  writeFileSync(path, serializeWorkspace({ ...settings, ...overrides }));
  return path;
}

async function loadSnapshot(page: Page) {
  await page.locator('input.workbench__chooser').setInputFiles({
    name: 'capture.bin',
    mimeType: 'application/octet-stream',
    buffer: Buffer.from(capture),
  });
  await page.getByText(/^Snapshot: capture\.bin/).waitFor();
}

async function openWorkspace(page: Page, path: string) {
  await page.getByRole('button', { name: /^Open/ }).click();
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: 'Workspace (.profproj)' }).click();
  await (await chooser).setFiles(path);
}

// Saves from the More menu and keeps the download under the name the page suggested.
async function saveWorkspace(page: Page): Promise<string> {
  await page.getByRole('button', { name: /^More/ }).click();
  const pending = page.waitForEvent('download');
  await page.getByRole('button', { name: 'Save workspace (.profproj)' }).click();
  const download = await pending;
  const path = join(folder, download.suggestedFilename());
  await download.saveAs(path);
  return path;
}

const status = (page: Page) => page.locator('.status-line__message');
const unitPressed = (page: Page, name: string) =>
  page
    .getByRole('group', { name: 'Timing display units' })
    .getByRole('button', { name, exact: true })
    .getAttribute('aria-pressed');

describe('workspace files in Chromium', () => {
  const suite = builtBundle();
  const open = (prepare?: (page: Page) => Promise<void>) =>
    openWorkbench(suite.browser, suite.url, {
      viewport: { width: 1280, height: 900 },
      ...(prepare && { prepare }),
    });

  it('saves the settings as a download and opens them again in a fresh workbench', async () => {
    const first = await open();
    await loadSnapshot(first);
    await viewTab(first, /^Budgets/).click();
    await first
      .getByRole('spinbutton', { name: 'At-risk threshold (% of budget used)' })
      .fill('75');
    await first.getByRole('button', { name: 'Fill missing budgets' }).click();
    await first.getByRole('button', { name: 'µs', exact: true }).click();
    const path = await saveWorkspace(first);
    expect(path.endsWith('/korvane.profproj')).toBe(true);
    await expect
      .poll(() => status(first).textContent())
      .toBe('Saved workspace: 2 SLA budgets, 115200 baud. Capture data is not included.');
    const saved = JSON.parse(readFileSync(path, 'utf8')) as Record<string, Record<string, unknown>>;
    // A plain browser has no serial port to name.
    expect(saved.serial).toEqual({ port_name: '', baud_rate: 115200 });
    expect(saved.display_unit).toBe('us');
    expect(saved.sla?.warn_percent).toBe(75);
    expect(Object.keys(saved.sla?.budgets ?? {})).toHaveLength(2);
    await first.close();

    const second = await open();
    await loadSnapshot(second);
    await openWorkspace(second, path);
    await expect
      .poll(() => status(second).textContent())
      .toBe('Opened workspace korvane.profproj: 2 SLA budgets, 115200 baud.');
    await expect.poll(() => unitPressed(second, 'µs')).toBe('true');
    await viewTab(second, /^Budgets/).click();
    await expect
      .poll(() =>
        second
          .getByRole('spinbutton', { name: 'At-risk threshold (% of budget used)' })
          .inputValue(),
      )
      .toBe('75');
    await expect
      .poll(() => second.getByRole('button', { name: 'Clear Korvane budgets' }).isEnabled())
      .toBe(true);
    await second.close();
  });

  it('names the snapshot from the symbol cache when the workspace firmware is there', async () => {
    const sha256 = 'c0'.repeat(32);
    const page = await open(async (p) => {
      // What an earlier import of this firmware's ELF left in the page's storage.
      await p.addInitScript((sha) => {
        localStorage.setItem(
          'korvane_symbol_cache_v1',
          JSON.stringify({
            schema_version: 1,
            bundles: [
              {
                key: `sha256:${sha}`,
                name: 'motor.elf',
                kind: 'elf',
                checksum: 0,
                sha256: sha,
                savedAt: '2026-01-01T00:00:00.000Z',
                symbols: {
                  [0x08001000]: { name: 'Motor_Step' },
                  [0x08002000]: { name: 'Safety_Check' },
                },
              },
            ],
          }),
        );
      }, sha256);
    });
    await loadSnapshot(page);
    await openWorkspace(
      page,
      workspaceFile('cached.profproj', {
        serial: { portName: '', baudRate: 115200 },
        elf: { name: 'motor.elf', sha256 },
      }),
    );
    await expect
      .poll(() => status(page).textContent())
      .toBe(
        'Opened workspace cached.profproj: 1 SLA budgets, 115200 baud. Restored 2 cached symbols for motor.elf; Loaded ELF matches the workspace (motor.elf).',
      );
    await page.getByRole('cell', { name: 'Motor_Step' }).first().waitFor();
    await page.getByRole('cell', { name: 'Safety_Check' }).first().waitFor();
    await page.close();
  });

  it('keeps the serial settings of a connected link and saves them with the port', async () => {
    const ports = [{ name: '/dev/ttyS0', label: '/dev/ttyS0' }];
    const page = await open((p) =>
      installDesktopBridge(p, (command) =>
        command === 'serial_list_ports'
          ? { status: 200, value: ports }
          : command === 'serial_connect' || command === 'serial_disconnect'
            ? { status: 200, value: null }
            : { status: 400, value: `Command ${command} not found` },
      ),
    );
    const trigger = page.getByRole('button', { name: /^Target:/ });
    await trigger.click();
    const port = page.getByLabel('Serial port', { exact: true });
    await expect.poll(() => port.inputValue()).toBe('/dev/ttyS0');
    await page.getByLabel('Baud rate · 8N1').selectOption('921600');
    await page.getByRole('button', { name: 'Connect COM', exact: true }).click();
    await expect
      .poll(() => status(page).textContent())
      .toBe('Connected to target on /dev/ttyS0 (921600 8N1). Ready to capture.');

    await openWorkspace(page, workspaceFile('serial.profproj', {}));
    await expect
      .poll(() => status(page).textContent())
      .toBe(
        'Opened workspace serial.profproj: 1 SLA budgets, 115200 baud. serial settings kept (disconnect to change them).',
      );
    await expect.poll(() => unitPressed(page, 'ms')).toBe('true');
    await expect.poll(() => trigger.textContent()).toMatch(/Target:\s*\/dev\/ttyS0/);
    if ((await trigger.getAttribute('aria-expanded')) !== 'true') await trigger.click();
    await expect.poll(() => page.getByLabel('Baud rate · 8N1').inputValue()).toBe('921600');

    const saved = JSON.parse(readFileSync(await saveWorkspace(page), 'utf8')) as {
      serial: unknown;
    };
    expect(saved.serial).toEqual({ port_name: '/dev/ttyS0', baud_rate: 921600 });
    await expect
      .poll(() => status(page).textContent())
      .toBe(
        'Saved workspace: 1 SLA budgets, 921600 baud on /dev/ttyS0. Capture data is not included.',
      );
    await page.close();
  });
});
