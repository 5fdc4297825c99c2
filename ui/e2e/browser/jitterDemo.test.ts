// The Jitter tab of the workbench on the demo session, in both themes: the box plots of the demo's
// records, and a row chosen by keyboard showing its histogram.
import { describe, expect, it } from 'vitest';

import {
  builtBundle,
  desktopViewport,
  loadDemo,
  openWorkbench,
  screenshotPath,
  viewTab,
} from './support/browserSuite';

describe('the jitter view of the demo in Chromium', () => {
  const suite = builtBundle();

  it('shows the demo’s timing spread and a chosen row’s histogram, in both themes', async () => {
    const page = await openWorkbench(suite.browser, suite.url, { viewport: desktopViewport });
    await loadDemo(page);
    await viewTab(page, 'Jitter').click();
    const rows = page.getByRole('region', { name: 'Timing spread' }).getByRole('button');
    await rows.first().waitFor();
    await expect.poll(() => rows.count()).toBeGreaterThan(1);
    await expect.poll(() => rows.first().getAttribute('aria-pressed')).toBe('true');

    const second = rows.nth(1);
    await second.focus();
    await page.keyboard.press('Enter');
    await page.locator('.jitter-row--selected').nth(0).waitFor();
    await expect.poll(() => second.getAttribute('aria-pressed')).toBe('true');
    const name = await second.locator('.jitter-row__name').textContent();
    await page
      .getByRole('region', { name: 'Latency histogram' })
      .getByRole('heading', { name: `Log2 Latency Distribution: ${name ?? ''}` })
      .waitFor();
    await page.screenshot({ path: screenshotPath('jitter-demo-dark.png') });
    await page.getByRole('button', { name: 'Switch to Light theme' }).click();
    await page.screenshot({ path: screenshotPath('jitter-demo-light.png') });
    await page.close();
  });
});
