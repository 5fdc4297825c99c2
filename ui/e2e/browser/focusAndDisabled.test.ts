import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import { builtBundle, openWorkbench, screenshotPath } from './support/browserSuite';

// WCAG relative luminance of a computed `rgb(…)`/`rgba(…)` colour.
function luminance(color: string): number {
  const channels = color
    .match(/[\d.]+/g)
    ?.slice(0, 3)
    .map(Number);
  if (channels?.length !== 3) throw new Error(`Not an sRGB colour: ${color}`);
  const [r, g, b] = channels.map((c) => {
    const s = c / 255;
    return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  }) as [number, number, number];
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

function contrast(a: string, b: string): number {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x) as [number, number];
  return (light + 0.05) / (dark + 0.05);
}

// The focused control, where it sits, and its outline as drawn.
const focusedControl = (page: Page) =>
  page.evaluate(() => {
    const el = document.activeElement as HTMLElement;
    const style = getComputedStyle(el);
    const region = el.closest('.toolbar')
      ? 'toolbar'
      : el.closest('nav[aria-label="Analysis views"]')
        ? 'tabs'
        : el.matches('input[aria-label="Filter metrics"]')
          ? 'filter'
          : el.closest('.metrics-scroll')
            ? 'table'
            : 'other';
    return {
      name: (el.getAttribute('aria-label') ?? el.textContent ?? el.tagName).trim(),
      region,
      inRow: el.closest('tbody') !== null,
      outlineStyle: style.outlineStyle,
      outlineWidth: parseFloat(style.outlineWidth),
      outlineColor: style.outlineColor,
      page: getComputedStyle(document.documentElement).backgroundColor,
    };
  });

const looks = (page: Page, name: string) =>
  page.getByRole('button', { name, exact: true }).evaluate((el) => {
    const style = getComputedStyle(el);
    return {
      opacity: Number(style.opacity),
      filter: style.filter,
      cursor: style.cursor,
      background: style.backgroundColor,
    };
  });

describe('keyboard focus and disabled controls in Chromium', () => {
  const suite = builtBundle();

  describe.each(['dark', 'light'] as const)('in the %s theme', (theme) => {
    const open = () =>
      openWorkbench(suite.browser, suite.url, {
        viewport: { width: 1280, height: 760 },
        prepare: async (page) => {
          await page.addInitScript((t) => localStorage.setItem('profiler_theme', t), theme);
        },
      });

    it('dims a disabled command, keeps it from reacting to the pointer', async () => {
      const page = await open();
      const live = page.getByRole('button', { name: 'Live Capture', exact: true });
      await expect.poll(() => live.isDisabled()).toBe(true);
      const before = await looks(page, 'Live Capture');
      expect(before.opacity).toBeLessThanOrEqual(0.5);
      expect(before.filter).toContain('grayscale(1)');
      expect(before.cursor).toBe('not-allowed');
      const box = await live.boundingBox();
      if (!box) throw new Error('Live Capture is not on screen');
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      await expect.poll(() => looks(page, 'Live Capture')).toEqual(before);
      await page
        .locator('.toolbar')
        .screenshot({ path: screenshotPath(`disabled-live-capture-${theme}.png`) });
      await page.close();
    });

    it('rings every control the keyboard reaches, at 3:1 or more against the page', async () => {
      const page = await open();
      await page.getByRole('button', { name: 'Load Demo Data' }).click();
      await page.getByRole('region', { name: 'Metrics table, scroll horizontally' }).waitFor();
      // A click on the page's top margin makes tabbing start from the top.
      await page.mouse.click(2, 2);

      const regions = new Set<string>();
      for (let i = 0; i < 80; i++) {
        await page.keyboard.press('Tab');
        const control = await focusedControl(page);
        expect.soft(control.outlineStyle, control.name).not.toBe('none');
        expect.soft(control.outlineWidth, control.name).toBeGreaterThanOrEqual(2);
        expect
          .soft(contrast(control.outlineColor, control.page), control.name)
          .toBeGreaterThanOrEqual(3);
        regions.add(control.region);
        if (control.region === 'filter') {
          await page
            .locator('.view-panel__header')
            .screenshot({ path: screenshotPath(`focus-filter-${theme}.png`) });
        }
        if (control.inRow) break;
      }
      expect([...regions]).toEqual(expect.arrayContaining(['toolbar', 'tabs', 'filter', 'table']));
      await page.close();
    });
  });
});
