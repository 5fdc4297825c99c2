// The Call Tree tab of the workbench on the demo session, in both themes: the tree and treemap of
// the demo's records, and a tile click inspecting its record and selecting its row.
import { describe, expect, it } from 'vitest';

import {
  builtBundle,
  desktopViewport,
  loadDemo,
  openWorkbench,
  screenshotPath,
  viewTab,
} from './support/browserSuite';

describe('the call tree of the demo in Chromium', () => {
  const suite = builtBundle();

  it('shows the demo’s call tree and inspects a tile’s record, in both themes', async () => {
    const page = await openWorkbench(suite.browser, suite.url, { viewport: desktopViewport });
    await loadDemo(page);
    await viewTab(page, 'Call Tree').click();
    const treemap = page.getByRole('group', { name: 'Self cycle treemap' });
    await treemap.waitFor();
    const table = page.getByRole('region', { name: 'Call tree table, scroll horizontally' });
    await expect.poll(() => table.locator('tr.calltree-row').count()).toBeGreaterThan(1);

    const tile = treemap.getByRole('button').nth(1);
    await tile.click();
    await expect.poll(() => tile.getAttribute('aria-pressed')).toBe('true');
    await table.locator('tr.calltree-row--selected').first().waitFor();
    await page.screenshot({ path: screenshotPath('calltree-demo-dark.png') });
    await page.getByRole('button', { name: 'Switch to Light theme' }).click();
    await page.screenshot({ path: screenshotPath('calltree-demo-light.png') });
    await page.close();
  });
});
