// The model's locale- and platform-dependent parts in Chromium: grouping follows the page's
// locale, and the "ascii" text decoder is windows-1252, which maps bytes 0x80-0x9F to
// typographic characters where Node yields C1 control characters.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

import type { Page } from 'playwright-core';
import { createServer } from 'vite';
import { describe, expect, it } from 'vitest';

import { servedInChromium } from './support/browserSuite';

describe('the model in Chromium', () => {
  // Vite compiles the model's TypeScript sources for the page; a blank page gives them an origin.
  // The blank page is served before Vite's own middlewares, whose HTML fallback would
  // otherwise answer with the whole application.
  const suite = servedInChromium(async () => {
    const vite = await createServer({
      root: new URL('../..', import.meta.url).pathname,
      configFile: false,
      logLevel: 'error',
      optimizeDeps: { noDiscovery: true, include: [] },
      server: { host: '127.0.0.1', port: 0, hmr: false },
      plugins: [
        {
          name: 'blank-page',
          configureServer: (server) => {
            server.middlewares.use('/blank', (_req, res) =>
              res.end('<!doctype html><title>model</title>'),
            );
          },
        },
      ],
    });
    await vite.listen();
    const url = vite.resolvedUrls?.local[0] ?? '';
    if (!url) throw new Error('Vite did not report its address');
    return { url, close: () => vite.close() };
  });

  async function pageIn(locale: string): Promise<Page> {
    const page = await suite.browser.newPage({ locale });
    await page.goto(`${suite.url}blank`);
    return page;
  }

  // The page body is passed as text: the test runner rewrites dynamic imports in functions.
  function inPage<T>(page: Page, body: string): Promise<T> {
    return page.evaluate(`(async () => { ${body} })()`) as Promise<T>;
  }

  it('decodes metadata text bytes 0x80-0x9F as windows-1252', async () => {
    const page = await pageIn('en-US');
    const gitCommit = await inPage<string>(
      page,
      `const { buildProf } = await import('/model/testing/buildProf.ts');
       const { parseDumpFallback } = await import('/model/parseDumpFallback.ts');
       const gitCommit = new Uint8Array([0x80, 0x93, 0x94, 0x9f, 0xe9, 0x41]);
       return parseDumpFallback(buildProf({ metadata: { gitCommit } })).header.extMetadata.gitCommit;`,
    );
    expect(gitCommit).toBe('€“”ŸéA');
  });

  it('reads ELF symbol names byte for byte as windows-1252', async () => {
    // hw_write renamed in the fixture's string tables: its first two bytes become 0x80 0x93.
    const elf = readFileSync(
      fileURLToPath(new URL('../../../tests/fixtures/elf/thumb_firmware.elf', import.meta.url)),
    );
    for (let at = elf.indexOf('hw_write\0'); at >= 0; at = elf.indexOf('hw_write\0', at + 1))
      elf.set([0x80, 0x93], at);
    const page = await pageIn('en-US');
    const name = await inPage<string>(
      page,
      `const { parseElf32SymbolTable } = await import('/symbols/elf32Symbols.ts');
       const bytes = new Uint8Array(${JSON.stringify(Array.from(elf))});
       return parseElf32SymbolTable(bytes).get(0x08000000).name;`,
    );
    expect(name).toBe('€“_write');
  });

  it('groups with the page locale and keeps a point in the fixed forms', async () => {
    const page = await pageIn('de-DE');
    const texts = await inPage<string[]>(
      page,
      `const { formatBucketLabel, formatCycles } = await import('/model/format.ts');
       return [
         formatCycles(1234567, 'cycles', 0),
         formatCycles(1000, 'us', 0),
         formatCycles(64032, 'us', 64e6),
         formatCycles(6400, 'us', 64e6),
         formatCycles(640000, 'ms', 64e6),
         formatBucketLabel(6, 'us', 1e6),
       ];`,
    );
    expect(texts).toEqual([
      '1.234.567 c',
      '1.000 c (time unavailable)',
      '1.000,5 µs',
      '100.00 µs',
      '10.000 ms',
      '16.384..65.535 µs',
    ]);
  });
});
