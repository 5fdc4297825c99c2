import { mkdtempSync, rmSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { pathToFileURL } from 'node:url';

import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { demoSymbols } from '../../demo/demoTables';
import {
  builtBundle,
  loadDemo,
  openPage,
  openWorkbench,
  screenshotPath,
} from './support/browserSuite';
import { exportAs } from './support/exportDialog';
import { serveDirectory } from './support/static-server';

// The flame-graph viewer the speedscope and trace-event exports are written for, from npm.
const viewerSite = join(
  dirname(createRequire(import.meta.url).resolve('speedscope/package.json')),
  'dist/release',
);

const formats = {
  profile: 'Speedscope Flamegraph JSON',
  trace: 'Perfetto Timeline Trace JSON',
  report: 'Self-Contained Audit Report HTML',
} as const;

interface TraceFile {
  traceEvents: { name: string; ph: string; tid: number; args?: Record<string, unknown> }[];
}

// Records the console errors of a page opened by openPage.
function recordConsoleErrors(errors: string[]) {
  return async (page: Page) => {
    page.on('console', (message) => {
      if (message.type() === 'error') errors.push(message.text());
    });
  };
}

// The frame names of the viewer's Sandwich table, a DOM list of every frame of the profile.
async function sandwichNames(page: Page): Promise<string[]> {
  await page.getByText('Sandwich').click();
  await page.getByText('Symbol Name').waitFor();
  // The hidden lane picker is a table too.
  const names = await page
    .locator('table tr td:last-child')
    .filter({ visible: true })
    .allTextContents();
  await page.getByText('Time Order').click();
  return names.sort();
}

describe('exports of the demo session in the programs that read them', () => {
  const suite = builtBundle();
  const saved = mkdtempSync(join(tmpdir(), 'korvane-exports-'));
  const names = new Map<keyof typeof formats, string>();
  let viewer: { url: string; close: () => void } | undefined;

  beforeAll(async () => {
    const page = await openWorkbench(suite.browser, suite.url);
    await loadDemo(page);
    for (const [key, format] of Object.entries(formats) as [keyof typeof formats, string][]) {
      const download = await exportAs(page, format);
      names.set(key, download.suggestedFilename());
      await download.saveAs(join(saved, download.suggestedFilename()));
    }
    await page.close();
    // The viewer fetches the profile named in its address from its own origin.
    const profiles = new Map<string, Uint8Array>();
    for (const key of ['profile', 'trace'] as const) {
      const name = names.get(key) as string;
      profiles.set(`/${name}`, await readFile(join(saved, name)));
    }
    viewer = await serveDirectory(viewerSite, profiles);
  });
  afterAll(() => {
    viewer?.close();
    rmSync(saved, { recursive: true, force: true });
  });

  async function openInViewer(key: 'profile' | 'trace', consoleErrors: string[]): Promise<Page> {
    const url = `${viewer?.url}${names.get(key)}`;
    return openPage(suite.browser, `${viewer?.url}#profileURL=${encodeURIComponent(url)}`, {
      viewport: { width: 1280, height: 720 },
      prepare: recordConsoleErrors(consoleErrors),
    });
  }

  it('speedscope opens the flame-graph export with every demo function as a frame', async () => {
    const consoleErrors: string[] = [];
    const page = await openInViewer('profile', consoleErrors);
    const hex = names.get('profile')?.replace(/^profiler_(.*)\.speedscope\.json$/, '$1');
    await page.getByText(`profiler_${hex} (self cycles)`).waitFor();
    await page.screenshot({ path: screenshotPath('speedscope-demo-profile.png') });
    await expect
      .poll(() => sandwichNames(page))
      .toEqual([...demoSymbols.values()].map((s) => s.name).sort());
    expect(consoleErrors).toEqual([]);
    await page.close();
  });

  it('speedscope opens the trace export with one profile per lane and its spans as frames', async () => {
    const { traceEvents } = JSON.parse(
      await readFile(join(saved, names.get('trace') as string), 'utf8'),
    ) as TraceFile;
    const lanes = traceEvents.filter((e) => e.name === 'thread_name');
    expect(lanes.length).toBeGreaterThan(1);
    const consoleErrors: string[] = [];
    const page = await openInViewer('trace', consoleErrors);
    // The viewer shows one lane at a time; "n" moves to the next.
    for (const [index, lane] of lanes.entries()) {
      const title = `Korvane (pid 1), ${String(lane.args?.name)} (tid ${lane.tid}) (${index + 1}/${lanes.length})`;
      await page.getByText(title).waitFor();
      if (index === 0) await page.screenshot({ path: screenshotPath('speedscope-demo-trace.png') });
      // The viewer shows a span's arguments after its name.
      const spanNames = new Set(
        traceEvents
          .filter((e) => e.ph === 'X' && e.tid === lane.tid)
          .map((e) => (e.args ? `${e.name} ${JSON.stringify(e.args)}` : e.name)),
      );
      await expect.poll(() => sandwichNames(page)).toEqual([...spanNames].sort());
      await page.keyboard.press('n');
    }
    expect(consoleErrors).toEqual([]);
    await page.close();
  });

  it('the HTML report opens from disk without errors and prints to PDF', async () => {
    const consoleErrors: string[] = [];
    const page = await openPage(
      suite.browser,
      pathToFileURL(join(saved, names.get('report') as string)).href,
      { prepare: recordConsoleErrors(consoleErrors) },
    );
    await page.getByRole('heading', { name: 'Korvane Audit Report' }).waitFor();
    const pdf = await page.pdf({ format: 'A4', printBackground: true });
    const text = pdf.toString('latin1');
    expect(text.startsWith('%PDF-')).toBe(true);
    expect((text.match(/\/Type\s*\/Page\b/g) ?? []).length).toBeGreaterThan(0);
    // The print style sheet hides the print button on paper.
    await page.emulateMedia({ media: 'print' });
    await expect
      .poll(() => page.getByRole('button', { name: 'Print / Save PDF' }).isVisible())
      .toBe(false);
    expect(consoleErrors).toEqual([]);
    await page.close();
  });
});
