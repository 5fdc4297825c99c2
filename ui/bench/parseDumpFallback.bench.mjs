// The front-end PROF decoder on the largest snapshot (65,535 version-5 records), against the
// native parse_dump_bytes command measured in the same run (korvane-time-command).
//
//   node ui/bench/parseDumpFallback.bench.mjs     (from the repository root, after make build)
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, openSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { median, startModuleServer } from './harnessBench.mjs';

const timeCommand = fileURLToPath(new URL('../../build/bin/korvane-time-command', import.meta.url));
const rounds = 7;

function timed(run) {
  const start = process.hrtime.bigint();
  run();
  return Number(process.hrtime.bigint() - start) / 1e6;
}

if (!existsSync(timeCommand)) {
  console.error(`${timeCommand} is missing: run make build first`);
  process.exit(1);
}

const vite = await startModuleServer();
try {
  const { parseDumpFallback } = await vite.ssrLoadModule('/model/parseDumpFallback.ts');
  const { largestSnapshot } = await vite.ssrLoadModule('/bench/largestSnapshot.ts');
  const bytes = largestSnapshot();

  for (let i = 0; i < 2; i++) parseDumpFallback(bytes);
  const fallbackMs = median(
    Array.from({ length: rounds }, () => timed(() => parseDumpFallback(bytes))),
  );

  // The native command in process, through the dispatcher: argument decoding, decoding and
  // the JSON reply, without process start-up or pipes.
  const dir = mkdtempSync(join(tmpdir(), 'korvane-bench-'));
  const argsPath = join(dir, 'args.json');
  writeFileSync(argsPath, JSON.stringify({ bytes: Array.from(bytes), salvage: false }));
  const run = spawnSync(timeCommand, ['parse_dump_bytes', String(rounds)], {
    stdio: [openSync(argsPath, 'r'), 'pipe', 'inherit'],
    encoding: 'utf8',
  });
  rmSync(dir, { recursive: true });
  const native = JSON.parse(run.stdout);
  if (!native.ok) throw new Error(`parse_dump_bytes failed: ${native.err ?? run.stderr}`);
  const nativeMs = native.medianMs;

  console.log(`snapshot: 65,535 version-5 records, ${bytes.length} bytes`);
  console.log(
    `fallback decoder (parseDumpFallback): ${fallbackMs.toFixed(1)} ms (median of ${rounds})`,
  );
  console.log(
    `native parse_dump_bytes (argument decoding, decoding, JSON reply): ${nativeMs.toFixed(1)} ms (median of ${rounds})`,
  );
  console.log(`ratio fallback / native command: ${(fallbackMs / nativeMs).toFixed(2)}`);
} finally {
  await vite.close();
}
