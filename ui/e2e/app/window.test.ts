import { execFileSync } from 'node:child_process';

import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { startApp, type AppSession } from './support/app';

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
    expect(await app.driver.manage().window().getRect()).toMatchObject({
      width: 1480,
      height: 920,
    });
    expect(topLevelWindows()).toMatch(/"Quenmark": \("korvane" "Korvane"\)\s+1480x920/);
  });

  it('cannot be made smaller than 1100 x 720', async () => {
    const window = app.driver.manage().window();
    await window.setRect({ width: 600, height: 400 });
    expect(await window.getRect()).toMatchObject({ width: 1100, height: 720 });
    await window.setRect({ width: 1300, height: 800 });
    expect(await window.getRect()).toMatchObject({ width: 1300, height: 800 });
  });
});
