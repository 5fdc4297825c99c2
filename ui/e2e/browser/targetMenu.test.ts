import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import { builtBundle, openWorkbench } from './support/browserSuite';
import { installDesktopBridge } from './support/desktopBridge';

const stLink = {
  name: '/dev/ttyACM0',
  label: '/dev/ttyACM0 [ST-LINK] - STLink Virtual COM Port',
  probeType: 'ST-LINK',
  vid: 0x0483,
  pid: 0x374b,
  serialNumber: '0671FF',
};
const plainPort = { name: '/dev/ttyS0', label: '/dev/ttyS0' };
const statusReply = 'Profiler Status:\r\nEnabled: YES\r\nFrequency: 48000000 Hz\r\n';

// The desktop shell's commands answered inside Chromium. Commands a test holds wait until it
// releases them.
async function installHost(page: Page, held: Map<string, Promise<unknown>>) {
  const answers: Record<string, unknown> = {
    serial_list_ports: [plainPort, stLink],
    serial_connect: null,
    serial_disconnect: null,
    tcp_connect: null,
    tcp_disconnect: null,
    tcp_target_command: Array.from(new TextEncoder().encode(statusReply)),
  };
  await installDesktopBridge(page, async (command) => {
    await held.get(command);
    return command in answers
      ? { status: 200, value: answers[command] }
      : { status: 400, value: `Command ${command} not found` };
  });
}

describe('the Target menu in Chromium', () => {
  const suite = builtBundle();

  const open = (held?: Map<string, Promise<unknown>>) =>
    openWorkbench(suite.browser, suite.url, {
      viewport: { width: 1280, height: 800 },
      prepare: held && ((page) => installHost(page, held)),
    });

  const trigger = (page: Page) => page.getByRole('button', { name: /^Target:/ });
  const menu = (page: Page) => page.getByRole('group', { name: 'Target connection' });
  const button = (page: Page, name: string) =>
    menu(page).getByRole('button', { name, exact: true });

  async function openMenu(page: Page) {
    if ((await trigger(page).getAttribute('aria-expanded')) !== 'true') await trigger(page).click();
    await menu(page).waitFor();
  }

  const status = (page: Page) => page.locator('.status-line__message');

  it('without the desktop host offers no connection, and the demo transport loads the demo', async () => {
    const page = await open();
    await expect.poll(() => trigger(page).textContent()).toMatch(/Target:\s*Disconnected/);
    await openMenu(page);
    await menu(page)
      .getByText(
        'Target connections require the desktop app. You can open captures or explore the demo here.',
      )
      .waitFor();
    await expect.poll(() => button(page, 'Connect COM').isDisabled()).toBe(true);
    await expect.poll(() => button(page, 'Refresh serial ports').isDisabled()).toBe(true);

    await page.getByLabel('Transport').selectOption('TCP_SOCKET');
    await expect
      .poll(() => page.getByRole('textbox', { name: 'Target endpoint' }).inputValue())
      .toBe('127.0.0.1:4567');
    await expect.poll(() => button(page, 'Connect TCP').isDisabled()).toBe(true);

    await page.getByLabel('Transport').selectOption('DEMO_RTOS');
    await menu(page)
      .getByText('Simulator only. Select Serial, RTT, or TCP to capture hardware.')
      .waitFor();
    await expect.poll(() => trigger(page).textContent()).toMatch(/Target:\s*Demo/);
    await expect
      .poll(() => status(page).textContent())
      .toBe('Loaded simulated Cortex-M4 demo session');
    await page.close();
  });

  it('serial: picks the probe, names it, and locks the settings while connected', async () => {
    const page = await open(new Map());
    await openMenu(page);
    const port = page.getByLabel('Serial port', { exact: true });
    await expect.poll(() => port.inputValue()).toBe('/dev/ttyACM0');
    const hint = menu(page).locator('.toolbar-hint', { hasText: 'Auto-detected' });
    await expect
      .poll(() => hint.textContent())
      .toBe('Auto-detected ST-LINK (0483:374B) · SN 0671FF');
    await expect.poll(() => hint.locator('strong').textContent()).toBe('ST-LINK');

    await port.selectOption('');
    await expect.poll(() => button(page, 'Connect COM').isDisabled()).toBe(true);
    await port.selectOption('/dev/ttyS0');
    await expect.poll(() => hint.count()).toBe(0);
    await page.getByLabel('Baud rate · 8N1').selectOption('921600');

    await button(page, 'Connect COM').click();
    await expect
      .poll(() => status(page).textContent())
      .toBe('Connected to target on /dev/ttyS0 (921600 8N1). Ready to capture.');
    await expect.poll(() => trigger(page).textContent()).toMatch(/Target:\s*\/dev\/ttyS0/);
    await openMenu(page);
    for (const label of ['Transport', 'Baud rate · 8N1']) {
      await expect.poll(() => page.getByLabel(label).isDisabled()).toBe(true);
    }
    await expect.poll(() => port.isDisabled()).toBe(true);
    await expect.poll(() => button(page, 'Refresh serial ports').isDisabled()).toBe(true);
    for (const name of ['Disconnect', 'Query Status', 'Reset Hardware Counters…']) {
      await expect.poll(() => button(page, name).isEnabled()).toBe(true);
    }
    await page.close();
  });

  it('TCP: a blank endpoint cannot connect; busy and live capture disable the commands', async () => {
    let release = () => {};
    const held = new Map<string, Promise<unknown>>([
      ['tcp_target_command', new Promise<void>((resolve) => (release = resolve))],
      ['tcp_capture', new Promise(() => {})],
    ]);
    const page = await open(held);
    await openMenu(page);
    await page.getByLabel('Transport').selectOption('TCP_SOCKET');
    const endpoint = page.getByRole('textbox', { name: 'Target endpoint' });
    await endpoint.fill('   ');
    await expect.poll(() => button(page, 'Connect TCP').isDisabled()).toBe(true);
    await page.getByLabel('Transport').selectOption('SEGGER_RTT');
    await expect.poll(() => endpoint.inputValue()).toBe('127.0.0.1:19021');
    await menu(page).getByText('RTT TCP server (host:port)').waitFor();

    await button(page, 'Connect RTT').click();
    await expect
      .poll(() => status(page).textContent())
      .toBe('Connected to SEGGER RTT / OpenOCD target on 127.0.0.1:19021. Ready to capture.');
    await expect.poll(() => trigger(page).textContent()).toMatch(/Target:\s*127\.0\.0\.1:19021/);

    await openMenu(page);
    await button(page, 'Query Status').click();
    await openMenu(page);
    for (const name of ['Disconnect', 'Query Status', 'Reset Hardware Counters…']) {
      await expect.poll(() => button(page, name).isDisabled()).toBe(true);
    }
    await expect.poll(() => page.locator('.status-pill').textContent()).toBe('BUSY');
    release();
    await expect.poll(() => status(page).textContent()).toMatch(/^Target status: Enabled YES/);

    await page.getByRole('button', { name: 'Live Capture' }).click();
    await openMenu(page);
    await expect.poll(() => page.getByLabel('Transport').isDisabled()).toBe(true);
    await expect.poll(() => button(page, 'Query Status').isDisabled()).toBe(true);
    await expect.poll(() => button(page, 'Reset Hardware Counters…').isDisabled()).toBe(true);
    await expect.poll(() => button(page, 'Disconnect').isEnabled()).toBe(true);
    await page.close();
  });
});
