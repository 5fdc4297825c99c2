/// <reference types="node" />
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

import type { SymbolMap } from '../types';

const elfFixtures = fileURLToPath(new URL('../../../tests/fixtures/elf/', import.meta.url));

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
