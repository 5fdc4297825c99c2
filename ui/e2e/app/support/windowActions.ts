import { By, until, type WebDriver, type WebElement } from 'selenium-webdriver';

// What a user does in the real window, shared by the app tests and the real-window benchmarks.

// A button by its text, or by its accessible label when it shows only an icon.
export async function findButton(driver: WebDriver, text: string): Promise<WebElement> {
  const locator = By.xpath(
    `//button[normalize-space(.)=${JSON.stringify(text)} or @aria-label=${JSON.stringify(text)}]`,
  );
  return driver.wait(until.elementLocated(locator), 5000);
}

export async function clickButton(driver: WebDriver, text: string): Promise<void> {
  const found = await findButton(driver, text);
  await driver.wait(until.elementIsEnabled(found), 5000);
  await found.click();
}

const targetTrigger = By.xpath("//button[starts-with(normalize-space(.), 'Target:')]");

export async function openTargetMenu(driver: WebDriver): Promise<void> {
  const trigger = await driver.findElement(targetTrigger);
  if ((await trigger.getAttribute('aria-expanded')) !== 'true') await trigger.click();
  await driver.wait(until.elementLocated(By.css('[aria-label="Target connection"]')), 5000);
}

// The choice that follows a control label inside the open Target menu.
export async function chooseInTargetMenu(
  driver: WebDriver,
  label: string,
  value: string,
): Promise<void> {
  const select = await driver.findElement(
    By.xpath(`//label[normalize-space(.)=${JSON.stringify(label)}]/following::select[1]`),
  );
  await driver.wait(until.elementIsEnabled(select), 5000);
  await select.findElement(By.css(`option[value=${JSON.stringify(value)}]`)).click();
}

export async function waitForStatus(
  driver: WebDriver,
  pattern: RegExp,
  timeout = 10_000,
): Promise<string> {
  let last = '';
  try {
    await driver.wait(async () => {
      // The text itself: a message too long for the line is cut short on screen, and WebDriver's
      // visible text of such an element is empty.
      last =
        (await driver.findElement(By.css('.status-line__message')).getAttribute('textContent')) ??
        '';
      return pattern.test(last);
    }, timeout);
  } catch {
    throw new Error(`The status line read "${last}", not ${pattern}`);
  }
  return last;
}

// Connects the TCP transport to `address` ("HOST:PORT") through the Target menu.
export async function connectTcpTarget(driver: WebDriver, address: string): Promise<void> {
  await openTargetMenu(driver);
  await chooseInTargetMenu(driver, 'Transport', 'TCP_SOCKET');
  const endpoint = await driver.findElement(By.css('input[aria-label="Target endpoint"]'));
  await endpoint.clear();
  await endpoint.sendKeys(address);
  await clickButton(driver, 'Connect TCP');
  await waitForStatus(
    driver,
    new RegExp(`^Connected to TCP socket target on ${address}\\. Ready to capture\\.$`),
  );
}
