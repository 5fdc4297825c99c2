import { describe, expect, it } from 'vitest';

import { builtBundle, openWorkbench, screenshotPath } from './support/browserSuite';

describe('the update dialog in a plain browser', () => {
  const suite = builtBundle();

  it('opens from the More menu, tells that updates need the desktop application and refuses a check', async () => {
    const page = await openWorkbench(suite.browser, suite.url, {
      viewport: { width: 1280, height: 860 },
    });
    await page.getByRole('button', { name: 'More actions' }).click();
    await page.getByRole('button', { name: 'Check for Updates...' }).click();
    const dialog = page.getByRole('dialog', { name: 'Software Updates & Air-Gapped Maintenance' });
    await expect
      .poll(() => dialog.getByText(/work only in the Korvane desktop application/).isVisible())
      .toBe(true);
    await dialog.getByRole('button', { name: 'Check for Updates', exact: true }).click();
    await dialog
      .getByText('Updates are only available in the native desktop application.')
      .waitFor();
    await page.screenshot({ path: screenshotPath('updates-browser-notice.png') });
    await dialog.getByRole('button', { name: 'Close' }).last().click();
    await expect.poll(() => dialog.count()).toBe(0);
    await page.close();
  });
});
