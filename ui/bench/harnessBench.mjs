// What the front-end benchmarks share: the median of a few rounds, Vite compiling the TypeScript
// sources on the fly (so a bench runs the same sources the app does), and for the views one
// harness page served with its modules and opened in Chromium, fresh for each case.
import { fileURLToPath } from 'node:url';

import { createServer } from 'vite';

const ui = fileURLToPath(new URL('..', import.meta.url));

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[sorted.length >> 1];
}

// `harnessPage` is a path under ui/; `close` ends the browser, the page's server and Vite.
// Close it when the bench ends.
export function startModuleServer() {
  return createServer({
    root: ui,
    configFile: false,
    logLevel: 'error',
    server: { middlewareMode: true, hmr: false, ws: false },
    appType: 'custom',
  });
}

export async function openHarnessBench(harnessPage, viewport = { width: 1480, height: 920 }) {
  const vite = await createServer({
    root: ui,
    configFile: false,
    logLevel: 'error',
    server: { middlewareMode: true, hmr: false, ws: false },
    appType: 'custom',
  });
  const { serveHarnessPage } = await vite.ssrLoadModule('/e2e/browser/support/harnessPage.ts');
  const { launchChromium } = await vite.ssrLoadModule('/e2e/browser/support/chromium.ts');
  const site = await serveHarnessPage(harnessPage);
  const browser = await launchChromium();
  return {
    async freshPage() {
      const page = await browser.newPage({ locale: 'en-US', viewport });
      await page.goto(site.url);
      return page;
    },
    async close() {
      await browser.close();
      site.close();
      await vite.close();
    },
  };
}

// The same run's baseline of a windowed view: its first render with every row drawn, beside the
// windowed first render at that size.
export function printEveryRowBaseline({ count, rows, everyRow, windowed }) {
  const size = count.toLocaleString('en-US');
  console.log(
    `baseline: ${size} records with every row rendered (${rows} rows): ${everyRow.toFixed(1)} ms (one round)`,
  );
  console.log(
    `ratio windowed / every row, first render at ${size}: ${(windowed / everyRow).toPrecision(3)} (every row ${(everyRow / windowed).toFixed(0)} times slower)`,
  );
}
