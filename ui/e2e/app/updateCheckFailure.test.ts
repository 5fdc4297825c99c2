// A release check that fails in the real window: the configured manifest's host never resolves
// (it lies under a name reserved for examples), so the dialog shows the updater's whole error,
// address and all. The card must hold it at both of the window's sizes.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { By, until, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { startApp, type AppSession } from './support/app';
import { clickButton } from './support/windowActions';

const screenshotDir =
  process.env.KORVANE_SCREENSHOTS ?? fileURLToPath(new URL('../screenshots', import.meta.url));

const windowSizes = [
  { width: 1480, height: 920, name: '' },
  { width: 1100, height: 720, name: '-smallest' },
];

let app: AppSession;
beforeAll(async () => {
  mkdirSync(screenshotDir, { recursive: true });
  app = await startApp();
});
afterAll(async () => app?.close());

const dialogLocator = By.css(
  '[role="dialog"][aria-label="Software Updates & Air-Gapped Maintenance"]',
);

async function openUpdatesDialog(driver: WebDriver): Promise<void> {
  await clickButton(driver, 'More actions');
  await clickButton(driver, 'Check for Updates...');
  await driver.wait(until.elementLocated(dialogLocator), 10_000);
}

async function resizeWindow(driver: WebDriver, width: number, height: number): Promise<void> {
  await driver.manage().window().setRect({ width, height });
  await driver.wait(
    () =>
      driver.executeScript<boolean>(
        'return window.innerWidth === arguments[0] && window.innerHeight === arguments[1];',
        width,
        height,
      ),
    5_000,
  );
}

// Every box of the card that is wider inside than it shows, and the error icon's drawn width.
function measureCard(driver: WebDriver) {
  return driver.executeScript<{ overflowing: string[]; iconWidth: number }>(
    `const card = document.querySelector('.updates-card');
     const boxes = [card, ...card.querySelectorAll('*')];
     const overflowing = boxes
       .filter((box) => box.scrollWidth > box.clientWidth && getComputedStyle(box).overflowX !== 'visible')
       .map((box) => box.className || box.tagName);
     if (card.scrollWidth !== card.clientWidth) overflowing.push('card ' + card.scrollWidth + ' > ' + card.clientWidth);
     const icon = card.querySelector('.updates-line--error svg');
     return { overflowing, iconWidth: icon.getBoundingClientRect().width };`,
  );
}

describe('a failed release check in the update dialog', () => {
  it('wraps the error inside the card at both window sizes, in both themes', async () => {
    const { driver } = app;
    await openUpdatesDialog(driver);
    await clickButton(driver, 'Check for Updates');
    const errorLocator = By.css('.updates-line--error');
    const error = await driver.wait(until.elementLocated(errorLocator), 30_000);
    expect(await error.getText()).toMatch(
      /^Cannot download https:\/\/\S+\/latest\.json: Could not resolve host: \S+$/,
    );

    for (const pass of ['first theme', 'second theme']) {
      const theme = (
        await driver.findElements(By.css('button[aria-label="Switch to Light theme"]'))
      ).length
        ? 'dark'
        : 'light';
      for (const size of windowSizes) {
        await resizeWindow(driver, size.width, size.height);
        await driver.wait(until.elementLocated(errorLocator), 5_000);
        // The card lays itself out again after the resize.
        await expect.poll(() => measureCard(driver)).toEqual({ overflowing: [], iconWidth: 14 });
        writeFileSync(
          join(screenshotDir, `updates-check-failed${size.name}-${theme}.png`),
          await driver.takeScreenshot(),
          'base64',
        );
      }
      if (pass === 'first theme') {
        // The theme button lies behind the dialog; the dialog keeps its lines when reopened.
        await clickButton(driver, 'Close');
        await driver.wait(until.stalenessOf(error), 5_000);
        await clickButton(
          driver,
          theme === 'dark' ? 'Switch to Light theme' : 'Switch to Dark theme',
        );
        await openUpdatesDialog(driver);
      }
    }
  });
});
