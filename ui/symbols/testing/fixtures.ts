/// <reference types="node" />
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import type { SymbolMap } from '../types';

// Module paths are file paths under Vitest in either environment; URLs are not under jsdom.
const elfFixtures = join(__dirname, '../../../tests/fixtures/elf/');

// A file of tests/fixtures/elf (ELF images and the symbol texts made from them).
export function elfFixture(name: string): Uint8Array {
  return new Uint8Array(readFileSync(elfFixtures + name));
}

export function elfFixtureText(name: string): string {
  return readFileSync(elfFixtures + name, 'utf8');
}

// A symbol table as [hex address, entry] pairs in iteration order, for readable expectations.
export function entries(map: SymbolMap): [string, object][] {
  return [...map].map(([key, entry]) => [key.toString(16), entry]);
}
