/// <reference types="node" />
// Runs commands through the native core's test harness, `korvane-invoke`, many per process.
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

export const invokeBinary = fileURLToPath(
  new URL('../../../build/bin/korvane-invoke', import.meta.url),
);

export type Reply<T> = { ok: T } | { err: string };

export interface NativeCall {
  command: string;
  args: Record<string, unknown>;
  // Long record lists may come as tables (see ui/platform/replyTables.ts).
  replyForm?: 'table';
}

// Runs the calls in order in one process and returns their replies in the same order.
export function invokeNative<T>(calls: NativeCall[]): Reply<T>[] {
  if (!existsSync(invokeBinary)) {
    throw new Error(`${invokeBinary} is missing: build the native core first (make build).`);
  }
  const script = calls.map((c) => JSON.stringify(c)).join('\n') + '\n';
  const run = spawnSync(invokeBinary, ['--script', '-'], {
    input: script,
    encoding: 'utf8',
    maxBuffer: 1 << 30,
  });
  if (run.status !== 0) throw new Error(`korvane-invoke failed: ${run.stderr}`);
  const replies = run.stdout
    .split('\n')
    .filter((line) => line.length > 0)
    .map((line) => JSON.parse(line) as Reply<T>);
  if (replies.length !== calls.length) {
    throw new Error(`korvane-invoke answered ${replies.length} of ${calls.length} calls`);
  }
  return replies;
}

export function dumpCall(bytes: Uint8Array, salvage: boolean): NativeCall {
  return { command: 'parse_dump_bytes', args: { bytes: Array.from(bytes), salvage } };
}

export function streamCall(bytes: Uint8Array, verifyCrc: boolean): NativeCall {
  return { command: 'parse_stream_bytes', args: { bytes: Array.from(bytes), verifyCrc } };
}
