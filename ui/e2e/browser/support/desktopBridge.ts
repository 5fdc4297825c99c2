import type { Page } from 'playwright-core';

export interface BridgeReply {
  status: number;
  value: unknown;
}

// Stands in for the desktop shell inside Chromium: the page gets the shell's internals object
// and each command it posts is answered with what `answer` returns for the command's name.
export async function installDesktopBridge(
  page: Page,
  answer: (command: string) => BridgeReply | Promise<BridgeReply>,
): Promise<void> {
  await page.addInitScript(() => {
    Object.assign(window, {
      __KORVANE_INTERNALS__: {
        ipcUrl: `${location.origin}/__ipc/`,
        token: 'browser-test',
        listen: () => {},
        unlisten: () => {},
      },
    });
  });
  await page.route('**/__ipc/**', async (route) => {
    const command = decodeURIComponent(route.request().url().split('/__ipc/')[1] ?? '');
    const { status, value } = await answer(command);
    await route.fulfill({ status, contentType: 'application/json', body: JSON.stringify(value) });
  });
}
