// Keyboard focus in the workbench's modals, in the real window with the demo loaded: each modal
// takes focus on opening, keeps Tab inside and gives focus back to its opener on closing.
import { By, Key, until, type WebDriver, type WebElement } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { startApp, type AppSession } from './support/app';
import { findButton } from './support/windowActions';

let app: AppSession;
beforeAll(async () => {
  app = await startApp();
  await (await findButton(app.driver, 'Load Demo Data')).click();
  await app.driver.wait(until.elementLocated(By.css('button[aria-label^="Inspect "]')), 10_000);
});
afterAll(async () => app?.close());

// What a user would call the focused control: its accessible label, else its text.
const focusedName = (driver: WebDriver) =>
  driver.executeScript<string>(
    `const element = document.activeElement;
     return element?.getAttribute('aria-label') ?? element?.textContent?.trim() ?? '';`,
  );

async function waitForFocus(driver: WebDriver, name: string): Promise<void> {
  let last = '';
  await driver
    .wait(async () => (last = await focusedName(driver)) === name, 5_000)
    .catch(() => {
      throw new Error(`Focus is on "${last}", not on "${name}"`);
    });
}

async function press(driver: WebDriver, ...keys: string[]): Promise<void> {
  await driver
    .actions()
    .sendKeys(...keys)
    .perform();
}

// Presses Tab `count` times and returns every control focus reached on the way, marking those
// outside `dialog`; waits for `moves` focus changes first (none in a one-control dialog).
async function tabAround(
  driver: WebDriver,
  dialog: WebElement,
  count: number,
  moves: number,
): Promise<string[]> {
  await driver.executeScript(
    `const dialog = arguments[0];
     document.removeEventListener('focusin', window.focusTrailListener);
     window.focusTrail = [];
     window.focusTrailListener = (event) => {
       const name = event.target.getAttribute('aria-label') ?? event.target.textContent.trim();
       window.focusTrail.push(dialog.contains(event.target) ? name : 'OUTSIDE ' + name);
     };
     document.addEventListener('focusin', window.focusTrailListener);`,
    dialog,
  );
  await press(driver, ...Array<string>(count).fill(Key.TAB));
  const trail = () => driver.executeScript<string[]>('return window.focusTrail;');
  await driver.wait(async () => (await trail()).length >= moves, 5_000);
  return trail();
}

// Still part of the page (WebDriver's own visibility test refuses boxes that reach past the window).
const isInPage = (driver: WebDriver, element: WebElement) =>
  driver.executeScript<boolean>('return arguments[0].isConnected;', element);

async function tabUntil(driver: WebDriver, target: WebElement): Promise<void> {
  const reached = () =>
    driver.executeScript<boolean>('return document.activeElement === arguments[0];', target);
  for (let i = 0; i < 40 && !(await reached()); i++) await press(driver, Key.TAB);
  expect(await reached()).toBe(true);
}

const located = (driver: WebDriver, locator: By) =>
  driver.wait(until.elementLocated(locator), 10_000);

describe('modal focus in the desktop window', () => {
  it('keeps focus inside the Export dialog and returns it to "Export..."', async () => {
    const { driver } = app;
    await (await findButton(driver, 'Export...')).sendKeys(Key.ENTER);
    const dialog = await located(
      driver,
      By.css('[role="dialog"][aria-labelledby="export-dialog-title"]'),
    );
    // The chosen format's radio is the dialog's first choice.
    await driver.wait(
      async () => driver.executeScript<boolean>('return document.activeElement?.value === "bin";'),
      5_000,
    );

    const trail = await tabAround(driver, dialog, 30, 30);
    expect(trail.filter((name) => name.startsWith('OUTSIDE'))).toEqual([]);
    expect(trail).toContain('Close export dialog');
    expect(trail).toContain('Cancel');

    await press(driver, Key.ESCAPE);
    await driver.wait(until.stalenessOf(dialog), 5_000);
    await waitForFocus(driver, 'Export...');
  });

  it('keeps focus inside the update dialog, which Escape leaves open', async () => {
    const { driver } = app;
    await (await findButton(driver, 'More actions')).sendKeys(Key.ENTER);
    await (await findButton(driver, 'Check for Updates...')).sendKeys(Key.ENTER);
    const dialog = await located(
      driver,
      By.css('[role="dialog"][aria-label="Software Updates & Air-Gapped Maintenance"]'),
    );
    await waitForFocus(
      driver,
      'Manual (Default)Zero phone-home. Only checks when explicitly requested.',
    );

    const trail = await tabAround(driver, dialog, 30, 30);
    expect(trail.filter((name) => name.startsWith('OUTSIDE'))).toEqual([]);
    expect(trail).toContain('Check for Updates');

    // The dialog closes only through its two close buttons: Escape leaves it open.
    await press(driver, Key.ESCAPE);
    await tabUntil(driver, await dialog.findElement(By.css('footer button')));
    expect(await isInPage(driver, dialog)).toBe(true);
    await press(driver, Key.ENTER);
    await driver.wait(until.stalenessOf(dialog), 5_000);
    await waitForFocus(driver, 'More actions');
  });

  it('keeps focus in the palette search and returns it to the opener', async () => {
    const { driver } = app;
    await (await findButton(driver, 'Export...')).sendKeys(Key.chord(Key.CONTROL, 'k'));
    const dialog = await located(driver, By.css('[role="dialog"][aria-label="Command palette"]'));
    await waitForFocus(driver, 'Search commands and functions');

    const trail = await tabAround(driver, dialog, 30, 0);
    expect(trail.filter((name) => name.startsWith('OUTSIDE'))).toEqual([]);
    await waitForFocus(driver, 'Search commands and functions');

    await press(driver, Key.ESCAPE);
    await driver.wait(until.stalenessOf(dialog), 5_000);
    await waitForFocus(driver, 'Export...');
  });

  it('closes the function drawer on Escape from a help button once its popover is closed', async () => {
    const { driver } = app;
    const openers = await driver.findElements(By.css('button[aria-label^="Inspect "]'));
    const names = await Promise.all(openers.map((o) => o.getAttribute('aria-label')));
    const functionOf = (name: string | null) =>
      /^Inspect (.+), caller /.exec(name ?? '')?.[1] ?? '';
    const [opener] = openers;
    const openerName = String(names[0]);
    const other = names.map(functionOf).find((name) => name !== functionOf(openerName)) ?? '';

    await opener?.sendKeys(Key.ENTER);
    const drawer = await located(driver, By.css('[aria-label^="Function inspector: "]'));
    await waitForFocus(driver, 'Close function inspector');
    const help = await drawer.findElement(By.css('.concept-help-trigger'));
    await tabUntil(driver, help);
    const helpName = await focusedName(driver);
    const popover = await located(driver, By.css('.concept-help-content'));
    await press(driver, Key.ESCAPE);
    await driver.wait(until.stalenessOf(popover), 5_000);
    expect(await isInPage(driver, drawer)).toBe(true);

    // Another function chosen in the palette while focus is on the help button: the palette
    // gives focus back to the button, and the same two presses close popover and drawer.
    await help.sendKeys(Key.chord(Key.CONTROL, 'k'));
    await waitForFocus(driver, 'Search commands and functions');
    await press(driver, other, Key.ENTER);
    await driver.wait(
      until.elementLocated(By.css(`[aria-label="Function inspector: ${other}"]`)),
      5_000,
    );
    await waitForFocus(driver, helpName);
    await press(driver, Key.ESCAPE);
    await driver.wait(
      async () => (await driver.findElements(By.css('.concept-help-content'))).length === 0,
      5_000,
    );
    await press(driver, Key.ESCAPE);
    await driver.wait(
      async () => (await driver.findElements(By.css('.fn-drawer'))).length === 0,
      5_000,
    );
    await waitForFocus(driver, openerName);
  });
});
