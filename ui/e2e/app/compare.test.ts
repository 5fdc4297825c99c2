// The comparison in the real window: a capture from the simulated target pinned as the
// baseline, a later capture in which every third function is slower, and the regressions the
// gate flags.
import { mkdirSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

import { By } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { startApp, type AppSession } from './support/app';
import { startSimulatedTarget, type SimulatedTarget } from './support/simtarget';
import { clickButton, connectTcpTarget, waitForStatus } from './support/windowActions';

const screenshotDir =
  process.env.KORVANE_SCREENSHOTS ?? fileURLToPath(new URL('../screenshots', import.meta.url));

let app: AppSession;
let sim: SimulatedTarget | undefined;
beforeAll(async () => {
  mkdirSync(screenshotDir, { recursive: true });
  app = await startApp();
});
afterAll(async () => {
  sim?.stop();
  await app?.close();
});

async function screenshot(name: string) {
  writeFileSync(`${screenshotDir}/${name}.png`, await app.driver.takeScreenshot(), 'base64');
}

const gateBanner = () => app.driver.findElement(By.css('.gate-banner')).getText();

describe('the comparison in the real window', () => {
  it('pins a capture from the target and flags the regressions of the next one', async () => {
    // 16 records; every third (six of them) grows by a quarter in the second capture.
    sim = await startSimulatedTarget(['--host', '127.0.0.1', '--metadata', '--live']);
    await connectTcpTarget(app.driver, sim.address);

    await clickButton(app.driver, 'Capture');
    await waitForStatus(app.driver, /^Captured \d+ bytes from hardware/);
    await clickButton(app.driver, 'Compare');
    await clickButton(app.driver, 'Pin Current as Baseline');
    await waitForStatus(
      app.driver,
      /^Pinned current snapshot \(session 0x5EED0001\) as differential baseline\.$/,
    );

    await clickButton(app.driver, 'Capture');
    await waitForStatus(app.driver, /^Captured \d+ bytes from hardware/);
    // The metadata block carries no target identity: the gate waits for an acknowledgement.
    await app.driver.wait(
      async () => (await gateBanner()).startsWith('REGRESSION GATE WITHHELD:'),
      5000,
    );
    await screenshot('app-compare-withheld');
    await app.driver
      .findElement(
        By.xpath(
          "//label[normalize-space(.)='I acknowledge these provenance/scope limitations for this comparison']/input",
        ),
      )
      .click();
    await expect
      .poll(gateBanner)
      .toMatch(/^REGRESSION GATE FAILED \(> \+15% per-call Avg or Max\): /);
    const failed = await gateBanner();
    // Six slower functions, each over the threshold in average and maximum.
    expect(failed.match(/\(avg \+2\d\.\d%, max \+2\d\.\d%\)/g)).toHaveLength(6);
    const regressed = await app.driver.findElements(
      By.xpath("//tr[contains(@class,'diff-row')][td[1][normalize-space(.)='REGRESSED']]"),
    );
    expect(regressed).toHaveLength(6);
    await screenshot('app-compare-regressions');
  });
});
