import type { Download, Page } from 'playwright-core';

// Exports the open session in one format of the Export dialog (its radio's label) and returns
// the download; `beforeExport` runs once the format is chosen.
export async function exportAs(
  page: Page,
  format: string,
  beforeExport?: () => Promise<unknown>,
): Promise<Download> {
  await page.getByRole('button', { name: 'Export...' }).click();
  const dialog = page.getByRole('dialog', { name: 'Export Telemetry & Reports' });
  await dialog.getByRole('radio', { name: new RegExp(format) }).check();
  await beforeExport?.();
  const pending = page.waitForEvent('download');
  await dialog.getByRole('button', { name: /^Export [._]/ }).click();
  return pending;
}
