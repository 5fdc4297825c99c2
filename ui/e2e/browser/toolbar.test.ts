import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { encodeProfV5 } from '../../model';
import { makeDump } from '../../model/testing/snapshots';
import type { ToolbarHarnessProps } from '../../toolbar/testing/toolbarHarnessTypes';
import { builtBundle, openPage, screenshotPath } from './support/browserSuite';
import { serveHarnessPage } from './support/harnessPage';

const snapshotBytes = Buffer.from(encodeProfV5(makeDump({ records: 6, frequency: 168_000_000 })));

const suite = builtBundle();
let harness: { url: string; close: () => void };

beforeAll(async () => {
  harness = await serveHarnessPage('toolbar/testing/toolbarHarness.html');
});
afterAll(() => harness?.close());

const open = (url = suite.url, width = 1280, height = 800) =>
  openPage(suite.browser, url, { viewport: { width, height } });

const menuButton = (page: Page, name: string | RegExp) =>
  page.getByRole('banner').getByRole('button', { name, exact: true });

// Where the keyboard focus is: the id of the menu holding it, or the focused element's name.
const focusIn = (page: Page) =>
  page.evaluate(() => {
    const el = document.activeElement;
    const menu = el?.closest('[id^="toolbar-"]');
    return menu
      ? `in ${menu.id}`
      : (el?.getAttribute('aria-label') ?? el?.textContent ?? '').trim();
  });

describe('toolbar menus in Chromium', () => {
  it('closes a menu on Escape and returns the focus to its button', async () => {
    const page = await open();
    for (const [name, id] of [
      ['Open', 'toolbar-open'],
      [/^Target: /, 'toolbar-target'],
      ['More actions', 'toolbar-more'],
    ] as const) {
      const trigger = menuButton(page, name);
      await trigger.click();
      await expect.poll(() => trigger.getAttribute('aria-expanded')).toBe('true');
      await expect.poll(() => focusIn(page)).toBe(`in ${id}`);
      await page.keyboard.press('Escape');
      await expect.poll(() => page.locator(`#${id}`).count()).toBe(0);
      await expect.poll(() => trigger.getAttribute('aria-expanded')).toBe('false');
      await expect.poll(() => trigger.evaluate((el) => el === document.activeElement)).toBe(true);
    }
    await page.close();
  });

  it('closes on a press outside the bar, not on one inside it', async () => {
    const page = await open();
    await menuButton(page, /^Target: /).click();
    const menu = page.getByRole('group', { name: 'Target connection' });
    await page.getByText('KORVANE', { exact: true }).click();
    await expect.poll(() => menu.isVisible()).toBe(true);
    await page.screenshot({ path: screenshotPath('toolbar-target-menu-dark.png') });
    await page.getByRole('heading', { name: 'Ready for Telemetry' }).click();
    await expect.poll(() => menu.count()).toBe(0);

    // The welcome card's connect action opens the menu again, each time.
    for (let i = 0; i < 2; i++) {
      await page.getByRole('button', { name: 'Open Target Menu' }).click();
      await menu.waitFor();
      await page.keyboard.press('Escape');
    }
    await page.close();
  });
});

describe('help popovers in Chromium', () => {
  it('sits under its button inside the viewport and closes 120 ms after the pointer left', async () => {
    const page = await open(suite.url, 400);
    await page.locator('input.workbench__chooser').setInputFiles({
      name: 'help.bin',
      mimeType: 'application/octet-stream',
      buffer: snapshotBytes,
    });
    const triggers = page.locator('.concept-help-trigger');
    await triggers.first().waitFor();
    // The rightmost button, whose popover would leave the viewport without the clamp.
    const boxes = await triggers.evaluateAll((els) =>
      els.map((el) => {
        const { left, bottom } = el.getBoundingClientRect();
        return { left, bottom };
      }),
    );
    const index = boxes.reduce(
      (best, box, i) => (box.left > (boxes[best]?.left ?? 0) ? i : best),
      0,
    );
    const box = boxes[index] as { left: number; bottom: number };
    expect(box.left).toBeGreaterThan(400 - 300 - 8);
    const trigger = triggers.nth(index);
    // Room below the button for the popover, whatever the height of the bars above it.
    await trigger.evaluate((el) => el.scrollIntoView({ block: 'center' }));
    const shown = await trigger.evaluate((el) => {
      const { left, bottom } = el.getBoundingClientRect();
      return { left, bottom };
    });

    // Timers from here on run only when the test moves the clock.
    await page.clock.install();
    await page.clock.pauseAt(Date.now() + 1000);
    await trigger.hover();
    const popover = page.getByRole('tooltip');
    await popover.waitFor();
    const placed = await popover.evaluate((el) => {
      const { left, top, width } = el.getBoundingClientRect();
      return { left, top, width };
    });
    expect(placed.width).toBe(300);
    expect(placed.left).toBe(Math.max(8, Math.min(shown.left, 400 - 300 - 8)));
    expect(placed.left).toBe(92);
    expect(placed.top).toBeCloseTo(shown.bottom + 4, 5);
    await expect
      .poll(() => trigger.getAttribute('aria-describedby'))
      .toBe(await popover.getAttribute('id'));

    // From the button into the popover: the pending close is cancelled.
    await page.mouse.move(placed.left + 20, placed.top + 10, { steps: 4 });
    await page.clock.runFor(500);
    await expect.poll(() => popover.isVisible()).toBe(true);

    await page.mouse.move(5, 790);
    await page.clock.runFor(119);
    await expect.poll(() => popover.isVisible()).toBe(true);
    await page.clock.runFor(2);
    await expect.poll(() => popover.count()).toBe(0);
    await page.close();
  });
});

describe('status and feedback in Chromium', () => {
  // The status line's live setting in the accessibility tree, as assistive technology reads it:
  // Chromium leaves the property out of a region that is not live.
  async function statusLive(page: Page): Promise<string> {
    const cdp = await page.context().newCDPSession(page);
    const { root } = await cdp.send('DOM.getDocument');
    const { nodeId } = await cdp.send('DOM.querySelector', {
      nodeId: root.nodeId,
      selector: '.status-line [role="status"]',
    });
    const { nodes } = await cdp.send('Accessibility.getPartialAXTree', {
      nodeId,
      fetchRelatives: false,
    });
    const live = nodes[0]?.properties?.find((p) => p.name === 'live');
    return String(live?.value.value ?? 'off');
  }

  it('does not announce the live poll messages while live capture runs', async () => {
    const page = await open(harness.url);
    const render = (props: ToolbarHarnessProps) =>
      page.evaluate((p) => window.toolbarHarness.render(p), props);

    await render({ isLive: true, statusMessage: 'Live hardware poll: 2,048 bytes, 12 records.' });
    await expect.poll(() => statusLive(page)).toBe('off');
    await render({ isLive: true, statusMessage: 'Target disconnected: Serial device closed' });
    await expect.poll(() => statusLive(page)).toBe('polite');
    await render({ isLive: false, statusMessage: 'Live hardware poll: 2,048 bytes, 12 records.' });
    await expect.poll(() => statusLive(page)).toBe('polite');
    await page.close();
  });

  it('shows a failed import with title, detail and guidance, and dismisses to Open', async () => {
    const page = await open();
    await page.locator('input.workbench__chooser').setInputFiles({
      name: 'junk.bin',
      mimeType: 'application/octet-stream',
      buffer: Buffer.from('not a snapshot at all'),
    });
    const alert = page.getByRole('alert', { name: 'Snapshot import failed' });
    await alert.waitFor();
    await expect.poll(() => alert.locator('strong').textContent()).toBe('Snapshot import failed');
    const [detail, guidance] = await alert.locator('p').allTextContents();
    expect(detail).toMatch(/^junk\.bin: \S/);
    expect(guidance).toBe(
      'The last successful capture is retained. Choose a valid snapshot; enable salvage explicitly only if you accept damaged data.',
    );
    await expect
      .poll(() => page.locator('.status-line [role="status"]').textContent())
      .toBe(`Snapshot import failed: ${detail}`);
    await page.screenshot({ path: screenshotPath('operation-error-dark.png') });
    await alert.getByRole('button', { name: 'Dismiss error' }).click();
    await expect.poll(() => alert.count()).toBe(0);
    await expect.poll(() => focusIn(page)).toBe('Open');
    await page.close();
  });

  it('shows the welcome card on the empty workbench in both themes', async () => {
    // The desktop window's size.
    const page = await open(suite.url, 1480, 920);
    await page.getByRole('heading', { name: 'Ready for Telemetry' }).waitFor();
    await page.screenshot({ path: screenshotPath('welcome-dark.png') });
    await menuButton(page, 'Switch to Light theme').click();
    await page.screenshot({ path: screenshotPath('welcome-light.png') });
    await page.close();
  });
});
