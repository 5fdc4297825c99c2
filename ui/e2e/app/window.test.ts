import { execFileSync } from 'node:child_process';

import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { startApp, type AppSession } from './support/app';
import { visibleWindows, waitFor, windowIcons, type WindowIcon } from './support/xServer';

let app: AppSession;
beforeAll(async () => {
  app = await startApp();
});
afterAll(async () => app?.close());

// The X server's own view of the top-level windows: their titles and sizes.
function topLevelWindows(): string {
  return execFileSync('xwininfo', ['-root', '-children'], { encoding: 'utf8' });
}

describe('the main window', () => {
  it('opens at 1480 x 920 under its configured title, whatever the page title', async () => {
    await expect
      .poll(() => app.driver.manage().window().getRect())
      .toMatchObject({
        width: 1480,
        height: 920,
      });
    expect(topLevelWindows()).toMatch(/"Quenmark": \("korvane" "Korvane"\)\s+1480x920/);
  });

  it('cannot be made smaller than 1100 x 720', async () => {
    const window = app.driver.manage().window();
    await window.setRect({ width: 600, height: 400 });
    await expect.poll(() => window.getRect()).toMatchObject({ width: 1100, height: 720 });
    await window.setRect({ width: 1300, height: 800 });
    await expect.poll(() => window.getRect()).toMatchObject({ width: 1300, height: 800 });
  });
});

// Opaque pixels of one colour, within rounding.
function opaquePixelsOf(icon: WindowIcon, rgb: number): number {
  const near = (a: number, b: number) => Math.abs(a - b) <= 8;
  return icon.argb.filter(
    (p) =>
      p >>> 24 === 255 &&
      near((p >>> 16) & 0xff, (rgb >>> 16) & 0xff) &&
      near((p >>> 8) & 0xff, (rgb >>> 8) & 0xff) &&
      near(p & 0xff, rgb & 0xff),
  ).length;
}

describe("the main window's icon", () => {
  it('is the brand icon at each size the X server carries', async () => {
    // The desktop reads the icon once the window is mapped; until then there is nothing to read.
    const icons = await waitFor(15_000, async () => {
      const [window] = await visibleWindows('Quenmark');
      const found = window === undefined ? [] : await windowIcons(window);
      return found.length > 0 ? found : undefined;
    });
    // GDK leaves out an image that would take the property past 262,144 values: the 512 px one.
    expect(icons?.map((icon) => `${icon.width}x${icon.height}`)).toEqual([
      '32x32',
      '128x128',
      '256x256',
    ]);
    for (const icon of icons ?? []) {
      const size = `${icon.width} px`;
      expect(icon.argb[0], `${size}: transparent corner`).toBe(0);
      expect(opaquePixelsOf(icon, 0x38bdf8), `${size}: chip and pins`).toBeGreaterThan(icon.width);
      expect(opaquePixelsOf(icon, 0x34d399), `${size}: pulse line`).toBeGreaterThan(icon.width / 2);
    }
  });
});
