import { describe, expect, it } from 'vitest';

import { builtBundle, errorsOf, openWorkbench } from './support/browserSuite';

describe('the built bundle in a plain browser', () => {
  const suite = builtBundle();

  it('mounts into #root without the native core', async () => {
    const page = await openWorkbench(suite.browser, suite.url);
    await page.getByRole('status').waitFor();
    await expect
      .poll(() => page.getByRole('status').textContent())
      .toBe('Ready · Connect target or load capture to begin');
    await expect
      .poll(() => page.locator('#root > .workbench').getAttribute('data-native-host'))
      .toBe('false');
    await expect.poll(() => page.evaluate(() => '__KORVANE_INTERNALS__' in window)).toBe(false);
    expect(errorsOf(page)).toEqual([]);
  });
});
