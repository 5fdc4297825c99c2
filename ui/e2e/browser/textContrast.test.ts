// Every text of the workbench stays readable in both themes: each one against what is painted
// behind it, by the WCAG contrast ratio, as Chromium computes the styles. The demo session is
// shown with a function inspected, so that its row is selected in the metrics table, the call
// tree and the jitter view, and another row of each lies under the mouse. The coloured figures
// (max, jitter, spread, over budget) keep their hue from one theme to the other.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import {
  builtBundle,
  desktopViewport,
  loadDemo,
  openWorkbench,
  screenshotPath,
  viewTab,
} from './support/browserSuite';
import { hueDegrees, parseCssColor } from './support/contrast';
import { neededContrast, seenContrast, textLooks, type TextLook } from './support/textContrast';

type Theme = 'dark' | 'light';

// The rows whose selected and hovered backgrounds must carry every text in them.
const tableRows = '.metrics-row, .calltree-row, .jitter-row';

// Each figure, the view it is shown in, and the hue both themes keep for it.
const figures = [
  { view: 'Metrics', selector: '.metrics-max', hue: 40 },
  { view: 'Metrics', selector: '.metrics-jitter', hue: 330 },
  { view: 'Metrics', selector: '.metrics-sigma', hue: 218 },
  { view: 'Metrics', selector: '.kpi-danger', hue: 348 },
  { view: 'Metrics', selector: '.fn-max', hue: 38 },
  { view: 'Call Tree', selector: '.calltree-max', hue: 40 },
  { view: 'Call Tree', selector: '.calltree-jitter', hue: 330 },
  { view: 'Call Tree', selector: '.calltree-sigma', hue: 218 },
  { view: 'Jitter', selector: '.jitter-pill__max', hue: 38 },
];

// The views with a table of rows: the first row not selected is hovered before looking.
const views = [
  { view: 'Metrics', row: '.metrics-row' },
  { view: 'Timeline' },
  { view: 'Call Tree', row: '.calltree-row' },
  { view: 'History' },
  { view: 'Jitter', row: '.jitter-row' },
  { view: /^Budgets/ },
  { view: 'Compare' },
];

// The dialogs and menus over the demo session: how each opens, what it is and how it closes.
const overlays = [
  {
    place: 'Export dialog',
    root: '.export-dialog',
    open: (page: Page) => page.getByRole('button', { name: 'Export...' }).click(),
    close: (page: Page) => page.getByRole('button', { name: 'Close export dialog' }).click(),
  },
  {
    place: 'command palette',
    root: '.palette',
    open: (page: Page) => page.getByRole('button', { name: 'Command palette (Ctrl+K)' }).click(),
    close: (page: Page) => page.keyboard.press('Escape'),
  },
  {
    place: 'Target menu',
    root: '.toolbar-popover',
    open: (page: Page) => page.getByRole('button', { name: /^Target:/ }).click(),
    close: (page: Page) => page.getByRole('button', { name: /^Target:/ }).click(),
  },
  {
    place: 'More menu',
    root: '.toolbar-popover',
    open: (page: Page) => page.getByRole('button', { name: 'More actions' }).click(),
    close: (page: Page) => page.getByRole('button', { name: 'More actions' }).click(),
  },
  {
    place: 'update dialog',
    root: '.updates-card',
    open: async (page: Page) => {
      await page.getByRole('button', { name: 'More actions' }).click();
      await page.getByRole('button', { name: 'Check for Updates...' }).click();
    },
    close: (page: Page) =>
      page
        .getByRole('dialog', { name: 'Software Updates & Air-Gapped Maintenance' })
        .getByRole('button', { name: 'Close' })
        .last()
        .click(),
  },
];

interface Place {
  theme: Theme;
  place: string;
  looks: TextLook[];
}

async function switchTheme(page: Page, to: Theme): Promise<void> {
  await page
    .getByRole('button', { name: `Switch to ${to === 'light' ? 'Light' : 'Dark'} theme` })
    .click();
  await expect.poll(() => page.evaluate(() => document.documentElement.dataset.theme)).toBe(to);
}

// Once what the last change started has run its course (a drawer slides and fades in), and a
// frame later, so that what is measured is what was painted. Endless animations (a spinner) are
// not waited for.
async function look(page: Page, theme: Theme, place: string, root?: string): Promise<Place> {
  await page.evaluate(async () => {
    const ending = document
      .getAnimations()
      .filter((animation) => animation.effect?.getComputedTiming().iterations !== Infinity);
    await Promise.all(ending.map((animation) => animation.finished));
    await new Promise((done) => requestAnimationFrame(done));
  });
  return { theme, place, looks: await textLooks(page, tableRows, root) };
}

function figureColors(page: Page, selector: string): Promise<string[]> {
  return page.$$eval(selector, (elements) => elements.map((e) => getComputedStyle(e).color));
}

// Degrees from one hue to another, the short way round.
const hueDistance = (a: number, b: number) => Math.abs(((a - b + 540) % 360) - 180);

// Every place of the demo session in one theme, and the figures whose colour left their hue.
async function lookAtDemo(
  page: Page,
  theme: Theme,
): Promise<{ places: Place[]; offHue: string[] }> {
  const places: Place[] = [];
  const offHue: string[] = [];
  for (const { view, row } of views) {
    await viewTab(page, view).click();
    for (const { selector, hue } of figures.filter((figure) => figure.view === view)) {
      await page.locator(selector).first().waitFor();
      for (const color of new Set(await figureColors(page, selector)))
        if (hueDistance(hueDegrees(parseCssColor(color)), hue) > 12)
          offHue.push(`${theme} ${selector}: ${color}`);
    }
    if (row) await page.locator(`${row}:not([class*="--selected"])`).first().hover();
    places.push(await look(page, theme, String(view)));
  }
  await page.mouse.move(0, 0);
  await viewTab(page, 'Metrics').click();
  await page.getByRole('button', { name: 'Capture details' }).click();
  places.push(await look(page, theme, 'capture details'));
  await page.getByRole('button', { name: 'Compact summary' }).click();
  for (const { place, root, open, close } of overlays) {
    await open(page);
    await page.locator(root).waitFor();
    places.push(await look(page, theme, place, root));
    await close(page);
  }
  return { places, offHue };
}

describe('text contrast of the workbench in Chromium', () => {
  const suite = builtBundle();

  it('reaches 4.5:1 (3:1 for large text) in both themes, on selected and hovered rows too', async () => {
    const page = await openWorkbench(suite.browser, suite.url, { viewport: desktopViewport });
    const places: Place[] = [await look(page, 'dark', 'welcome')];
    await switchTheme(page, 'light');
    places.push(await look(page, 'light', 'welcome'));
    await switchTheme(page, 'dark');

    await loadDemo(page);
    await page
      .getByRole('button', { name: /^Inspect FOC_ControlLoop, caller / })
      .first()
      .click();
    await page.getByRole('region', { name: /^Function inspector: / }).waitFor();

    const offHue: string[] = [];
    for (const theme of ['dark', 'light'] as const) {
      if (theme === 'light') await switchTheme(page, 'light');
      const demo = await lookAtDemo(page, theme);
      places.push(...demo.places);
      offHue.push(...demo.offHue);
    }

    const below = new Set(
      places.flatMap(({ theme, place, looks }) =>
        looks.flatMap((text) => {
          const ratio = seenContrast(text);
          return ratio < neededContrast(text)
            ? [
                `${theme} ${place}: "${text.text}" (${text.where}) ${text.color} at ${ratio.toFixed(2)}:1`,
              ]
            : [];
        }),
      ),
    );
    expect([...below]).toEqual([]);
    expect(offHue).toEqual([]);
    // The rows' own backgrounds were measured, not only the panel's.
    for (const theme of ['dark', 'light'])
      for (const place of ['Metrics', 'Call Tree', 'Jitter']) {
        const rows = places.find((p) => p.theme === theme && p.place === place)?.looks ?? [];
        expect(new Set(rows.map((text) => text.row))).toEqual(
          new Set([null, 'selected', 'hovered']),
        );
      }

    await viewTab(page, 'Metrics').click();
    await page.getByRole('button', { name: 'Close function inspector' }).click();
    await page.evaluate(() => scrollTo(0, 0));
    await page.getByRole('button', { name: 'Capture details' }).click();
    await page.screenshot({ path: screenshotPath('kpi-ribbon-demo-light.png') });
    // The figure columns, the jitter one included, scrolled into view at the window's width.
    await page.getByRole('button', { name: 'Compact summary' }).click();
    await page
      .getByRole('region', { name: 'Metrics table, scroll horizontally' })
      .evaluate((table) => table.scrollTo(table.scrollWidth, 0));
    await page.screenshot({ path: screenshotPath('metrics-demo-light.png') });
    await page.close();
  }, 180_000);
});
