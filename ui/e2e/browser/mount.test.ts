import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { launchChromium } from './support/chromium';
import { serveDirectory } from './support/static-server';

const dist = fileURLToPath(new URL('../../dist', import.meta.url));

describe('the built bundle in a plain browser', () => {
  let browser: Browser;
  let site: { url: string; close: () => void };

  beforeAll(async () => {
    if (!existsSync(`${dist}/index.html`))
      throw new Error('Build the front end first (npm run build).');
    site = await serveDirectory(dist);
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
    site?.close();
  });

  it('mounts into #root without the native core', async () => {
    const page = await browser.newPage({ locale: 'en-US' });
    const errors: string[] = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(site.url);
    await page.getByRole('status').waitFor();
    expect(await page.getByRole('status').textContent()).toBe(
      'Ready · Connect target or load capture to begin',
    );
    expect(await page.locator('#root > .workbench').getAttribute('data-native-host')).toBe('false');
    expect(await page.evaluate(() => '__KORVANE_INTERNALS__' in window)).toBe(false);
    expect(errors).toEqual([]);
  });
});
