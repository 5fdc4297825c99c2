import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import react from '@vitejs/plugin-react';
import { build } from 'vite';

import { serveDirectory } from './static-server';

const ui = fileURLToPath(new URL('../../..', import.meta.url));

// Builds a test harness page (its path inside ui/) as production code and serves it on
// loopback; the page exposes its harness object on `window`.
export async function serveHarnessPage(page: string): Promise<{ url: string; close: () => void }> {
  const outDir = mkdtempSync(join(tmpdir(), 'korvane-harness-'));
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
        rolldownOptions: { input: join(ui, page) },
      },
    });
  } finally {
    process.env.NODE_ENV = environment;
  }
  const site = await serveDirectory(outDir);
  return {
    url: `${site.url}${page}`,
    close: () => {
      site.close();
      rmSync(outDir, { recursive: true, force: true });
    },
  };
}
