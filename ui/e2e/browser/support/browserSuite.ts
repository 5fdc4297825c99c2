import { existsSync, mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

import type { Browser, Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, expect } from 'vitest';

import { launchChromium } from './chromium';
import { serveDirectory } from './static-server';

type Site = { url: string; close: () => void | Promise<void> };

const dist = fileURLToPath(new URL('../../../dist', import.meta.url));
const screenshotDir =
  process.env.KORVANE_SCREENSHOTS ?? fileURLToPath(new URL('../../screenshots', import.meta.url));

// Where a test saves a screenshot under this name.
export function screenshotPath(name: string): string {
  mkdirSync(screenshotDir, { recursive: true });
  return `${screenshotDir}/${name}`;
}

// Serves a site and launches Chromium for the tests of the enclosing suite, closing both after
// them. The returned object's fields are set once the suite's set-up has run.
export function servedInChromium(serve: () => Promise<Site>): { browser: Browser; url: string } {
  const suite = {} as { browser: Browser; url: string };
  let site: Site | undefined;
  beforeAll(async () => {
    site = await serve();
    suite.url = site.url;
    suite.browser = await launchChromium();
  });
  afterAll(async () => {
    await suite.browser?.close();
    await site?.close();
  });
  return suite;
}

// The front end's build output, served as a web server would serve it.
export function builtBundle(): { browser: Browser; url: string } {
  return servedInChromium(async () => {
    if (!existsSync(`${dist}/index.html`))
      throw new Error('Build the front end first (npm run build).');
    return serveDirectory(dist);
  });
}

const pageErrors = new WeakMap<Page, string[]>();

// The uncaught errors a page opened by openPage has thrown so far.
export function errorsOf(page: Page): string[] {
  return pageErrors.get(page) ?? [];
}

// The desktop window's size.
export const desktopViewport = { width: 1480, height: 920 };

export interface PageOptions {
  viewport?: { width: number; height: number };
  // Runs before the page loads, e.g. to install a stand-in for the desktop shell.
  prepare?: (page: Page) => Promise<void>;
}

// Opens a page in the en-US locale; an uncaught error in it fails the test when it closes.
export async function openPage(
  browser: Browser,
  url: string,
  { viewport, prepare }: PageOptions = {},
): Promise<Page> {
  const page = await browser.newPage({ locale: 'en-US', ...(viewport && { viewport }) });
  const errors: string[] = [];
  pageErrors.set(page, errors);
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('close', () => expect(errors).toEqual([]));
  await prepare?.(page);
  await page.goto(url);
  return page;
}

// Opens the workbench and waits until its views are on screen.
export async function openWorkbench(
  browser: Browser,
  url: string,
  options: PageOptions = {},
): Promise<Page> {
  const page = await openPage(browser, url, options);
  await page.getByRole('navigation', { name: 'Analysis views' }).waitFor();
  return page;
}

// Loads the demo session from the welcome card and waits for its banner.
export async function loadDemo(page: Page): Promise<void> {
  await page.getByRole('button', { name: 'Load Demo Data' }).click();
  await page.getByText('Demo Mode Active:').waitFor();
}

// The tab of an analysis view in the workbench's view bar.
export function viewTab(page: Page, name: string | RegExp): Locator {
  return page
    .getByRole('navigation', { name: 'Analysis views' })
    .getByRole('button', { name, exact: typeof name === 'string' });
}
