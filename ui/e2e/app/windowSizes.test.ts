// The workbench at the window's two sizes (1480 x 920 at start, 1100 x 720 at the smallest) in
// both themes, with the demo loaded, in the real window: nothing a user reads is cut off or
// broken over two lines, the function drawer stays inside the window and keyboard focus is
// plain to see. Each check waits for the state it looks at: a canvas is painted and a drawer
// laid out a frame or two after the click that shows them.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { By, Key, until, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { buildProfBlock } from '../../model/testing/buildProf';
import { contrastRatio, parseCssColor } from '../browser/support/contrast';
import { startApp, type AppSession } from './support/app';
import { chooseFile } from './support/fileChooser';
import { privateHome } from './support/privateHome';
import { clickButton, findButton, waitForStatus } from './support/windowActions';

const screenshotDir =
  process.env.KORVANE_SCREENSHOTS ?? fileURLToPath(new URL('../screenshots', import.meta.url));

// The export below saves into a download folder of the test's own.
const folder = mkdtempSync(join(tmpdir(), 'korvane-sizes-'));
let app: AppSession;
beforeAll(async () => {
  app = await startApp([], undefined, privateHome(folder).env);
  await clickButton(app.driver, 'Load Demo Data');
  await app.driver.wait(until.elementLocated(By.css('.banner--demo')), 10_000);
});
afterAll(async () => {
  await app?.close();
  rmSync(folder, { recursive: true, force: true });
});

// Runs in the page: the faults found, as texts; none when all is well. Helpers shared by the
// checks below are defined first.
const pageHelpers = `
  // The number of lines an element's text takes: one rectangle per line box fragment.
  const lines = (element) => {
    const range = document.createRange();
    range.selectNodeContents(element);
    return new Set([...range.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.top))).size;
  };
  const cut = (element) => element.scrollWidth > element.clientWidth + 1;
  const describe = (element) => JSON.stringify(element.textContent);
`;

async function waitForNoFaults(driver: WebDriver, check: string, what: string): Promise<void> {
  let faults: string[] = [];
  try {
    await driver.wait(async () => {
      faults = await driver.executeScript<string[]>(`${pageHelpers}${check}`);
      return faults.length === 0;
    }, 5_000);
  } catch {
    throw new Error(`${what}: ${faults.join('; ')}`);
  }
}

// The tick labels are drawn on the canvas: in the header band, the last few pixel columns must
// hold nothing but the band (a label running off the edge leaves glyphs there), and the columns
// before them must hold the last label.
const tickLabelsInside = `
  const canvas = document.querySelector('.timeline-chart__canvas');
  if (!canvas || canvas.width < 400) return ['the canvas has no size yet'];
  const scale = canvas.width / canvas.getBoundingClientRect().width;
  const context = canvas.getContext('2d');
  const band = context.getImageData(0, Math.round(6 * scale), canvas.width, Math.round(16 * scale));
  const background = band.data.slice((band.width - 1) * 4, band.width * 4);
  const inked = (x) => {
    for (let y = 0; y < band.height; y++) {
      const i = (y * band.width + x) * 4;
      for (let c = 0; c < 3; c++) if (Math.abs(band.data[i + c] - background[c]) > 40) return true;
    }
    return false;
  };
  const faults = [];
  const edge = Math.round(3 * scale);
  for (let x = band.width - edge; x < band.width; x++) if (inked(x)) faults.push('a tick label reaches the right edge at x ' + x);
  let last = false;
  for (let x = band.width - Math.round(60 * scale); x < band.width - edge; x++) last ||= inked(x);
  if (!last) faults.push('no tick label at the end of the axis');
  return faults;
`;

// Every lane's tooltip holds its whole name; a priority in parentheses is never cut.
const laneNamesReadable = `
  const faults = [];
  const lanes = [...document.querySelectorAll('.timeline-lane')];
  if (lanes.length === 0) return ['no lanes yet'];
  for (const lane of lanes) {
    const name = lane.querySelector('.timeline-lane__label').textContent;
    if (lane.title !== 'Select or copy: ' + name) faults.push(describe(lane) + ' has the title ' + lane.title);
    const tail = lane.querySelector('.timeline-lane__tail');
    if (tail && (cut(tail) || tail.getBoundingClientRect().right > lane.querySelector('.timeline-lane__label').getBoundingClientRect().right + 0.5))
      faults.push('the tail of ' + JSON.stringify(name) + ' is cut');
  }
  return faults;
`;

const drawerFits = `
  if (document.querySelector('.fn-drawer').getAnimations().length > 0) return ['the drawer is sliding in'];
  const faults = [];
  const labels = [...document.querySelectorAll('.fn-bars .jitter-bar__label')];
  if (labels.length !== 8) return ['the histogram is not drawn yet'];
  for (const label of labels)
    if (cut(label) || lines(label) !== 1) faults.push('bucket label ' + describe(label) + ' takes ' + lines(label) + ' lines');
  const aside = document.querySelector('.fn-card__aside');
  if (lines(aside) !== 1) faults.push(describe(aside) + ' breaks inside');
  const apply = [...document.querySelectorAll('.fn-drawer button')].find((b) => b.textContent === 'Apply budget');
  if (!apply || lines(apply) !== 1) faults.push('"Apply budget" is not on one line');
  return faults;
`;

// The drawer ends above the window's bottom edge wherever the page is scrolled, and its body,
// which scrolls inside it, keeps room to show something.
const drawerInsideWindow = `
  const drawer = document.querySelector('.fn-drawer');
  if (drawer.getAnimations().length > 0) return ['the drawer is sliding in'];
  const faults = [];
  const bottom = drawer.getBoundingClientRect().bottom;
  if (bottom > innerHeight) faults.push('the drawer ends at ' + bottom + ', below the window (' + innerHeight + ')');
  const body = drawer.querySelector('.fn-drawer__body');
  if (body.clientHeight < 150) faults.push('the drawer body shows only ' + body.clientHeight + ' px');
  if (body.scrollHeight > body.clientHeight && getComputedStyle(body).overflowY !== 'auto') faults.push('the drawer body does not scroll');
  return faults;
`;

// The filter field shows its whole placeholder.
const metricsFilterFits = `
  const input = document.querySelector('input[aria-label="Filter metrics"]');
  const style = getComputedStyle(input);
  const context = document.createElement('canvas').getContext('2d');
  context.font = style.fontWeight + ' ' + style.fontSize + ' ' + style.fontFamily;
  const needed = context.measureText(input.placeholder).width;
  const room = input.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  return needed <= room ? [] : ['the filter placeholder needs ' + needed + ' px and has ' + room];
`;

// The jitter view's histogram labels may take a second line, after their "..", but are never cut.
const jitterLabelsWhole = `
  const labels = [...document.querySelectorAll('.jitter-bars:not(.fn-bars) .jitter-bar__label')];
  if (labels.length !== 8) return ['the histogram is not drawn yet'];
  return labels.filter((label) => cut(label) || lines(label) > 2).map((label) => 'bucket label ' + describe(label) + ' is cut');
`;

const badgesOnOneLine = `
  const badges = [...document.querySelectorAll('.export-format__badge')];
  if (badges.length !== 7) return ['the dialog is not open yet'];
  return badges.filter((b) => lines(b) !== 1).map((b) => 'badge ' + describe(b) + ' wraps');
`;

// One row: the pill, the message and the badges share a line, and the cut message says all on
// hover.
const statusLineOnOneRow = `
  const line = document.querySelector('.status-line');
  const message = line.querySelector('.status-line__message');
  const faults = [];
  const tops = new Set([...line.children].map((c) => Math.round(c.getBoundingClientRect().top + c.getBoundingClientRect().height / 2)));
  if (tops.size !== 1) faults.push('the status line has ' + tops.size + ' rows');
  if (lines(message) !== 1) faults.push('the message wraps');
  if (message.title !== message.textContent) faults.push('the message title is ' + JSON.stringify(message.title));
  return faults;
`;

// The colours painted at the centres of the elements `selector` finds, read off a screenshot of
// the window: what the engine drew, where computed styles only say what was asked for.
async function paintedCentres(driver: WebDriver, selector: string): Promise<string[]> {
  const png = await driver.takeScreenshot();
  return driver.executeAsyncScript<string[]>(
    `const [png, selector, done] = arguments;
     const image = new Image();
     image.onload = () => {
       const canvas = document.createElement('canvas');
       canvas.width = image.width;
       canvas.height = image.height;
       const context = canvas.getContext('2d');
       context.drawImage(image, 0, 0);
       const scale = image.width / innerWidth;
       done([...document.querySelectorAll(selector)].map((element) => {
         const box = element.getBoundingClientRect();
         const x = Math.round((box.left + box.width / 2) * scale);
         const y = Math.round((box.top + box.height / 2) * scale);
         const [r, g, b] = context.getImageData(x, y, 1, 1).data;
         return 'rgb(' + r + ', ' + g + ', ' + b + ')';
       }));
     };
     image.src = 'data:image/png;base64,' + png;`,
    png,
    selector,
  );
}

// An unchecked radio button or checkbox is drawn in the theme: its face is close to the surface
// around it, not the white that the engine paints by default.
async function expectThemedFaces(
  driver: WebDriver,
  selector: string,
  surface: string,
): Promise<void> {
  const around = await driver.executeScript<string>(
    'return getComputedStyle(document.querySelector(arguments[0])).backgroundColor',
    surface,
  );
  const faces = await paintedCentres(driver, selector);
  expect(faces.length).toBeGreaterThan(0);
  for (const face of faces)
    expect(contrastRatio(parseCssColor(face), parseCssColor(around))).toBeLessThan(1.5);
}

async function setTheme(driver: WebDriver, theme: 'dark' | 'light'): Promise<void> {
  const shown = await driver.executeScript<string>('return document.documentElement.dataset.theme');
  if (shown !== theme)
    await clickButton(driver, `Switch to ${theme === 'light' ? 'Light' : 'Dark'} theme`);
  await driver.wait(
    async () =>
      (await driver.executeScript('return document.documentElement.dataset.theme')) === theme,
    5_000,
  );
}

// Scrolls the page so that an element starts just below the sticky toolbar.
async function scrollBelowToolbar(driver: WebDriver, selector: string): Promise<void> {
  await driver.executeScript(
    `const top = document.querySelector(arguments[0]).getBoundingClientRect().top;
     scrollBy(0, top - document.querySelector('.toolbar').offsetHeight - 8);`,
    selector,
  );
}

// Taken two frames on, once what the last key or click changed has been painted.
async function screenshot(driver: WebDriver, name: string): Promise<void> {
  mkdirSync(screenshotDir, { recursive: true });
  await driver.executeAsyncScript(
    'const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(done));',
  );
  writeFileSync(`${screenshotDir}/${name}.png`, await driver.takeScreenshot(), 'base64');
}

const sizes = [
  { width: 1480, height: 920 },
  { width: 1100, height: 720 },
];
const cases = sizes.flatMap((size) =>
  (['dark', 'light'] as const).map((theme) => ({ ...size, theme })),
);
type Case = (typeof cases)[number];

// Sizes the window, sets the theme and scrolls to the top; returns the screenshot name's tag.
async function showAt(driver: WebDriver, { width, height, theme }: Case): Promise<string> {
  await driver.manage().window().setRect({ width, height });
  await driver.wait(async () => (await driver.executeScript('return innerWidth')) === width, 5_000);
  await setTheme(driver, theme);
  await driver.executeScript('scrollTo(0, 0)');
  return `${width}x${height}-${theme}`;
}

// The look of the export format choice that matches `selector`, and the dialog's background
// that its focus ring is drawn over.
const formatLook = (driver: WebDriver, selector: string) =>
  driver.executeScript<Record<string, string>>(
    `const style = getComputedStyle(document.querySelector(arguments[0]));
     const { outlineStyle, outlineWidth, outlineColor, outlineOffset, borderColor, backgroundColor } = style;
     const around = getComputedStyle(document.querySelector('.export-dialog')).backgroundColor;
     return { outlineStyle, outlineWidth, outlineColor, outlineOffset, borderColor, backgroundColor, around };`,
    selector,
  );

describe('the workbench at the window sizes', () => {
  it.each(cases)('at $width x $height in the $theme theme', async (shown) => {
    const { driver } = app;
    const tag = await showAt(driver, shown);

    await clickButton(driver, 'Timeline');
    await waitForNoFaults(driver, tickLabelsInside, 'timeline ticks');
    await waitForNoFaults(driver, laneNamesReadable, 'lane names');
    await scrollBelowToolbar(driver, '.timeline-view');
    await screenshot(driver, `window-timeline-${tag}`);

    await driver.executeScript('scrollTo(0, 0)');
    await clickButton(driver, 'Jitter');
    await waitForNoFaults(driver, jitterLabelsWhole, 'jitter histogram');

    await clickButton(driver, 'Metrics');
    await waitForNoFaults(driver, metricsFilterFits, 'metrics filter');
    await (await driver.findElement(By.css('button[aria-label^="Inspect "]'))).click();
    const body = await driver.wait(
      until.elementLocated(By.css('[aria-label="Function inspector details"]')),
      5_000,
    );
    await waitForNoFaults(driver, drawerFits, 'function drawer');
    await waitForNoFaults(driver, drawerInsideWindow, 'function drawer at the top of the page');
    await scrollBelowToolbar(driver, '.analysis-tabs');
    await waitForNoFaults(driver, drawerInsideWindow, 'function drawer below the toolbar');
    // The drawer's own scrolling brings the histogram and the budget form into view.
    await driver.executeScript(
      `const section = arguments[0].querySelector(".fn-bars").closest("section");
       arguments[0].scrollTop += section.getBoundingClientRect().top - arguments[0].getBoundingClientRect().top - 8;`,
      body,
    );
    await screenshot(driver, `window-drawer-${tag}`);
    await clickButton(driver, 'Close function inspector');

    // The inspected function's row stays selected in the call tree, its figure columns scrolled
    // into view.
    await driver.executeScript('scrollTo(0, 0)');
    await clickButton(driver, 'Call Tree');
    await driver.wait(until.elementLocated(By.css('.calltree-row--selected')), 5_000);
    await driver.executeScript(
      `const table = document.querySelector('.calltree-scroll');
       table.scrollTo(table.scrollWidth, 0);`,
    );
    await scrollBelowToolbar(driver, '.calltree-panel__tools');
    await screenshot(driver, `window-calltree-${tag}`);

    await driver.executeScript('scrollTo(0, 0)');

    await clickButton(driver, 'History');
    await expectThemedFaces(driver, '.history-panel__options input:not(:checked)', 'html');
    await clickButton(driver, 'Metrics');

    await clickButton(driver, 'Export...');
    await waitForNoFaults(driver, badgesOnOneLine, 'export badges');
    await expectThemedFaces(
      driver,
      '.export-format:not(.export-format--selected) input',
      '.export-dialog',
    );
    await screenshot(driver, `window-export-${tag}`);
    await clickButton(driver, 'Close export dialog');
  });

  // Arrow keys move focus and choice together in a radio group, so the ring must say "focus"
  // on top of the look that says "chosen", and the chosen look must stay once focus leaves.
  it.each(cases)(
    'shows keyboard focus on an export format apart from the choice at $width x $height in the $theme theme',
    async (shown) => {
      const { driver } = app;
      const tag = await showAt(driver, shown);
      await (await findButton(driver, 'Export...')).sendKeys(Key.ENTER);
      await driver.wait(
        () =>
          driver.executeScript<boolean>(
            'return document.activeElement?.matches(".export-format input:checked") === true',
          ),
        5_000,
      );
      // Into the group from the keyboard, then along it with an arrow key and back, which moves
      // focus and choice together (the later tests export with the first choice).
      await driver.actions().sendKeys(Key.TAB).perform();
      await driver.actions().keyDown(Key.SHIFT).sendKeys(Key.TAB).keyUp(Key.SHIFT).perform();
      await driver.actions().sendKeys(Key.ARROW_DOWN).perform();
      const focused = await formatLook(driver, '.export-format:has(input:focus)');
      await screenshot(driver, `export-format-focus-${tag}`);
      await driver.actions().sendKeys(Key.ARROW_UP).perform();
      await driver.actions().sendKeys(Key.TAB).perform();
      await driver.wait(
        () =>
          driver.executeScript<boolean>(
            'return !document.activeElement?.closest(".export-formats")',
          ),
        5_000,
      );
      const chosen = await formatLook(driver, '.export-format--selected');
      const other = await formatLook(driver, '.export-format:not(.export-format--selected)');
      await clickButton(driver, 'Close export dialog');

      expect(focused.outlineStyle).toBe('solid');
      expect(parseFloat(focused.outlineWidth ?? '')).toBeGreaterThanOrEqual(2);
      expect(parseFloat(focused.outlineOffset ?? '')).toBeGreaterThanOrEqual(2);
      expect(
        contrastRatio(
          parseCssColor(focused.outlineColor ?? ''),
          parseCssColor(focused.around ?? ''),
        ),
      ).toBeGreaterThanOrEqual(3);
      expect(chosen.outlineStyle).toBe('none');
      expect(chosen.backgroundColor).not.toBe(other.backgroundColor);
      expect(chosen.borderColor).not.toBe(other.borderColor);
    },
  );

  it('keeps a long status message on the status line’s one row', async () => {
    const { driver } = app;
    await driver.manage().window().setRect({ width: 1100, height: 720 });
    await clickButton(driver, 'Export...');
    await findButton(driver, 'Close export dialog');
    const name = await driver.findElement(By.css('.export-details__name input'));
    await name.clear();
    await name.sendKeys('a_rather_long_file_name_for_the_motor_control_review_'.repeat(3));
    await clickButton(driver, 'Export .bin');
    const status = await waitForStatus(driver, /^Exported PROF-BIN v5 binary .* as a_rather/);
    expect(status.length).toBeGreaterThan(150);
    await waitForNoFaults(driver, statusLineOnOneRow, 'status line');
    await screenshot(driver, 'window-status-line-1100x720');
  });

  describe('with a long function name', () => {
    const longName =
      '_ZN5motor7control21FieldOrientedControllerILj3ELb1EE27updateSpaceVectorModulationERKNS_12PhaseCurrentsERNS_10DutyCyclesERKNS_13RotorPositionERKNS_11CalibrationE';
    // Two functions, the busier one named by a long C++ symbol with a deep source path.
    const capture = buildProfBlock({
      version: 5,
      frequency: 64_000_000,
      records: [
        {
          fnAddress: 0x08001000,
          callCount: 10,
          totalCycles: 9000n,
          minCycles: 800,
          maxCycles: 1000,
        },
        { fnAddress: 0x08002000, callerSite: 0x08001010, callCount: 10, totalCycles: 900n },
      ],
    });
    const symbols = JSON.stringify([
      {
        address: '0x08001000',
        name: longName,
        source:
          '/home/build/workspace/firmware/motor_control/src/control/field_oriented/space_vector_modulation.cpp:1287',
      },
      { address: '0x08002000', name: 'pwm_write' },
    ]);
    beforeAll(async () => {
      await chooseFile(app.driver, '.bin,.dump', 'long-names.bin', capture);
      await waitForStatus(app.driver, /^Loaded long-names\.bin /);
      await chooseFile(
        app.driver,
        '.elf,.map,.sym,.txt,.json',
        'long-names.json',
        new TextEncoder().encode(symbols),
      );
      await waitForStatus(app.driver, /^Loaded 2 symbols from long-names\.json /);
    });

    it.each(cases)(
      'keeps the function drawer inside the window at $width x $height in the $theme theme',
      async (shown) => {
        const { driver } = app;
        const tag = await showAt(driver, shown);
        await clickButton(driver, 'Metrics');
        await (
          await driver.findElement(By.css(`button[aria-label^="Inspect ${longName},"]`))
        ).click();
        await waitForNoFaults(driver, drawerInsideWindow, 'function drawer at the top of the page');
        await driver.executeScript('scrollTo(0, document.documentElement.scrollHeight)');
        await waitForNoFaults(driver, drawerInsideWindow, 'function drawer at the end of the page');
        await screenshot(driver, `window-drawer-long-name-${tag}`);
        await clickButton(driver, 'Close function inspector');
      },
    );
  });
});
