import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import react from '@vitejs/plugin-react';
import { build } from 'vite';

import { serveDirectory } from './static-server';

const ui = fileURLToPath(new URL('../../..', import.meta.url));

// Builds the views harness page as production code and serves it on loopback; the page exposes
// `window.viewsHarness`.
export async function serveViewsHarness(): Promise<{ url: string; close: () => void }> {
  const outDir = mkdtempSync(join(tmpdir(), 'korvane-views-'));
  // Production React and JSX, also when a Vite development server in this process has set the
  // environment to development.
  const environment = process.env.NODE_ENV;
  process.env.NODE_ENV = 'production';
  try {
    await build({
      root: ui,
      configFile: false,
      logLevel: 'error',
      plugins: [react()],
      build: {
        outDir,
        emptyOutDir: true,
        rolldownOptions: { input: join(ui, 'views/testing/harness.html') },
      },
    });
  } finally {
    process.env.NODE_ENV = environment;
  }
  const site = await serveDirectory(outDir);
  return {
    url: `${site.url}views/testing/harness.html`,
    close: () => {
      site.close();
      rmSync(outDir, { recursive: true, force: true });
    },
  };
}
