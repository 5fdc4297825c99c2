import { By, type WebDriver } from 'selenium-webdriver';

// Hands a file to one of the page's file choosers, as the file dialog would, once no operation
// holds the guard: start-up work such as the silent port listing takes it for a moment.
export async function chooseFile(
  driver: WebDriver,
  accept: string,
  name: string,
  bytes: Uint8Array,
): Promise<void> {
  await driver.wait(
    () =>
      driver.executeScript<boolean>(
        'const root = window.__KORVANE_WORKBENCH__; return !!root && !root.guard.isBusy();',
      ),
    15_000,
  );
  const input = await driver.findElement(By.css(`input[type=file][accept="${accept}"]`));
  await driver.executeScript(
    `const [input, name, bytes] = arguments;
     const files = new DataTransfer();
     files.items.add(new File([new Uint8Array(bytes)], name));
     input.files = files.files;
     input.dispatchEvent(new Event('change', { bubbles: true }));`,
    input,
    name,
    Array.from(bytes),
  );
}
