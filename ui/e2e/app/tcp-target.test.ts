import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { buildProfBlock } from '../../model/testing/buildProf';
import { startApp, type AppSession } from './support/app';
import { startSimulatedTarget, type SimulatedTarget } from './support/simtarget';

interface Progress {
  received: number;
  expected: number | null;
}

interface LinkView {
  connected: boolean;
  endpoint: string;
}

interface CaptureRun {
  error?: string;
  opened?: LinkView;
  bytes?: number[];
  progress?: Progress[];
  after?: LinkView;
}

// Runs the page's own TCP client: open, one capture with a progress handler, and optionally
// close; reports what the page saw.
const captureFromPage = (app: AppSession, endpoint: string, closeAfter: boolean) =>
  app.driver.executeAsyncScript<CaptureRun>(
    `const [endpoint, closeAfter, done] = arguments;
     const { tcpTarget } = window.__KORVANE_TARGET__;
     const view = () => ({ connected: tcpTarget.getConnected(), endpoint: tcpTarget.getEndpoint() });
     const progress = [];
     const result = {};
     (async () => {
       await tcpTarget.requestAndOpen(endpoint);
       result.opened = view();
       try {
         result.bytes = Array.from(await tcpTarget.captureBinaryDump(5000, (p) => progress.push(p)));
       } catch (e) {
         result.error = String(e);
       }
       result.progress = progress;
       if (closeAfter) await tcpTarget.close();
       result.after = view();
     })().then(() => done(result), (e) => done({ ...result, error: 'outside the capture: ' + String(e) }));`,
    endpoint,
    closeAfter,
  );

const noise = 100;
const snapshot = buildProfBlock({
  version: 5,
  metadata: { gitCommit: 'e2e' },
  records: Array.from({ length: 12 }, (_, i) => ({
    fnAddress: 0x0800_0100 + 16 * i,
    callCount: i,
  })),
});

let app: AppSession;
let folder: string;
const targets: SimulatedTarget[] = [];
beforeAll(async () => {
  folder = mkdtempSync(join(tmpdir(), 'korvane-tcp-e2e-'));
  writeFileSync(join(folder, 'snapshot.bin'), snapshot);
  app = await startApp();
});
afterAll(async () => {
  for (const target of targets) target.stop();
  await app?.close();
  rmSync(folder, { recursive: true, force: true });
});

async function target(options: string[]) {
  const started = await startSimulatedTarget(['--host', '127.0.0.1', ...options]);
  targets.push(started);
  return started;
}

describe('the TCP client in the real window', () => {
  it('connects to the simulated target, captures with progress in order and disconnects', async () => {
    const sim = await target([
      '--dump-file',
      join(folder, 'snapshot.bin'),
      '--noise',
      String(noise),
      '--fault',
      'trickle',
      '--chunk',
      '97',
      '--gap-ms',
      '25',
    ]);
    const run = await captureFromPage(app, `  TCP://${sim.address} `, true);

    expect(run.error).toBeUndefined();
    expect(run.opened).toEqual({ connected: true, endpoint: sim.address });
    expect(run.bytes).toEqual(Array.from(snapshot));
    const progress = run.progress ?? [];
    // 97-byte pieces: the first ones bring noise only, later ones the header and the records.
    // Reads may join pieces under load, so the check holds for any chunking.
    const total = noise + snapshot.length;
    const received = progress.map((p) => p.received);
    expect(progress.length).toBeGreaterThanOrEqual(2);
    expect(received).toEqual([...new Set(received)].sort((a, b) => a - b));
    for (const p of progress) expect(p.expected).toBe(p.received < noise + 32 ? null : total);
    expect(progress.at(-1)).toEqual({ received: total, expected: total });
    expect(run.after).toEqual({ connected: false, endpoint: '' });
  });

  it('takes a snapshot whose reply comes in several pieces whole', async () => {
    const large = buildProfBlock({
      version: 5,
      records: Array.from({ length: 30_000 }, (_, i) => ({
        fnAddress: 0x0800_0000 + 4 * i,
        callCount: i,
      })),
    });
    writeFileSync(join(folder, 'large.bin'), large);
    const sim = await target(['--dump-file', join(folder, 'large.bin')]);
    const run = await captureFromPage(app, sim.address, true);

    expect(run.error).toBeUndefined();
    // As base64 it is more than one reply piece (1 MiB).
    expect(large.length).toBeGreaterThan(800_000);
    expect(Buffer.from(run.bytes ?? []).equals(Buffer.from(large))).toBe(true);
  });

  it('marks the link lost when the target closes it half way through a snapshot', async () => {
    const sim = await target([
      '--dump-file',
      join(folder, 'snapshot.bin'),
      '--fault',
      'close-mid-snapshot',
    ]);
    const run = await captureFromPage(app, sim.address, false);

    expect(run.opened).toEqual({ connected: true, endpoint: sim.address });
    expect(run.error).toMatch(/^Error: TCP target closed connection during capture/);
    expect(run.after).toEqual({ connected: false, endpoint: '' });
  });
});
