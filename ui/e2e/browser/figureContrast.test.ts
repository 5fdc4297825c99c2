// The coloured figures of the demo session (max, jitter and spread figures, the over-budget KPI
// value) stay readable in the light theme: each figure's text against what is painted behind it,
// by the WCAG contrast ratio, as Chromium computes the styles. The dark theme keeps its colours.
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
import { contrastRatio, overlay, parseCssColor, type Rgba } from './support/contrast';

// Each figure, the view it is shown in, and its colour on the dark theme.
const figures = [
  { view: 'Metrics', selector: '.metrics-max', dark: 'rgb(251, 191, 36)' },
  { view: 'Metrics', selector: '.metrics-jitter', dark: 'rgb(244, 114, 182)' },
  { view: 'Metrics', selector: '.metrics-sigma', dark: 'rgb(96, 165, 250)' },
  { view: 'Metrics', selector: '.kpi-danger', dark: 'rgb(251, 113, 133)' },
  { view: 'Metrics', selector: '.fn-max', dark: 'rgb(245, 158, 11)' },
  { view: 'Call Tree', selector: '.calltree-max', dark: 'rgb(217, 119, 6)' },
  { view: 'Call Tree', selector: '.calltree-jitter', dark: 'rgb(219, 39, 119)' },
  { view: 'Call Tree', selector: '.calltree-sigma', dark: 'rgb(59, 130, 246)' },
  { view: 'Jitter', selector: '.jitter-pill__max', dark: 'rgb(245, 158, 11)' },
];
const views = [...new Set(figures.map(({ view }) => view))];

interface FigureLook {
  color: string;
  // The background colours from the figure out to the page's root, innermost first.
  backgrounds: string[];
}

function figureLooks(page: Page, selector: string): Promise<FigureLook[]> {
  return page.$$eval(selector, (elements) =>
    elements.map((element) => {
      const backgrounds: string[] = [];
      for (let at: Element | null = element; at; at = at.parentElement)
        backgrounds.push(getComputedStyle(at).backgroundColor);
      return { color: getComputedStyle(element).color, backgrounds };
    }),
  );
}

// The colour behind a figure: every layer laid over the ones around it, on a white canvas.
function paintedBehind(backgrounds: string[]): Rgba {
  return backgrounds.reduceRight((under, layer) => overlay(parseCssColor(layer), under), {
    r: 255,
    g: 255,
    b: 255,
    a: 1,
  });
}

async function showView(page: Page, view: string): Promise<void> {
  await viewTab(page, view).click();
  for (const { selector } of figures.filter((figure) => figure.view === view))
    await page.locator(selector).first().waitFor();
}

describe('figure colours of the demo in Chromium', () => {
  const suite = builtBundle();

  it('reach 4.5:1 in the light theme and keep their dark-theme colours', async () => {
    const page = await openWorkbench(suite.browser, suite.url, { viewport: desktopViewport });
    await loadDemo(page);
    await page
      .getByRole('button', { name: /^Inspect FOC_ControlLoop, caller / })
      .first()
      .click();
    await page.getByRole('region', { name: /^Function inspector: / }).waitFor();

    const darkColors = new Map<string, string[]>();
    const lightRatios = new Map<string, number>();
    for (const theme of ['dark', 'light'] as const) {
      await expect
        .poll(() => page.evaluate(() => document.documentElement.dataset.theme))
        .toBe(theme);
      for (const view of views) {
        await showView(page, view);
        for (const { selector } of figures.filter((figure) => figure.view === view)) {
          const looks = await figureLooks(page, selector);
          if (theme === 'dark') darkColors.set(selector, [...new Set(looks.map((l) => l.color))]);
          else {
            const ratios = looks.map(({ color, backgrounds }) =>
              contrastRatio(parseCssColor(color), paintedBehind(backgrounds)),
            );
            lightRatios.set(selector, Math.min(...ratios));
          }
        }
      }
      if (theme === 'dark')
        await page.getByRole('button', { name: 'Switch to Light theme' }).click();
    }

    expect(Object.fromEntries(darkColors)).toEqual(
      Object.fromEntries(figures.map(({ selector, dark }) => [selector, [dark]])),
    );
    expect([...lightRatios.keys()]).toEqual(figures.map(({ selector }) => selector));
    expect([...lightRatios].filter(([, ratio]) => !(ratio >= 4.5))).toEqual([]);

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
  });
});
