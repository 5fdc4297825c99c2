/// <reference types="node" />
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { expect } from 'vitest';

const goldenDir = join(__dirname, '../../../tests/fixtures/exports');

// Compares a writer's whole output with its golden file. KORVANE_UPDATE_GOLDEN=1 rewrites the
// file instead; review the diff before committing it.
export function expectGolden(name: string, text: string): void {
  const path = join(goldenDir, name);
  if (process.env.KORVANE_UPDATE_GOLDEN === '1' || !existsSync(path)) {
    writeFileSync(path, text);
    return;
  }
  expect(text).toBe(readFileSync(path, 'utf8'));
}
