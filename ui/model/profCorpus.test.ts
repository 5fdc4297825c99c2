/// <reference types="node" />
// @vitest-environment node
import { readdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

import { describe, expect, it } from 'vitest';

import { comparable, fallbackReply } from './testing/nativeDifferences';
import type { Reply } from './testing/nativeInvoke';
import type { DumpParseResult } from './types';

interface CorpusCase {
  name: string;
  description: string;
  salvage: boolean;
  input: string;
  expected: Reply<DumpParseResult>;
}

const corpusDir = fileURLToPath(new URL('../../tests/fixtures/prof', import.meta.url));
const cases = readdirSync(corpusDir)
  .filter((f) => f.endsWith('.json'))
  .map((f) => JSON.parse(readFileSync(`${corpusDir}/${f}`, 'utf8')) as CorpusCase);

const hexBytes = (hex: string) => Uint8Array.from(hex.match(/../g) ?? [], (h) => parseInt(h, 16));

describe('the golden PROF corpus through the front-end decoder', () => {
  it('has cases', () => expect(cases.length).toBeGreaterThan(40));

  it.each(cases.map((c) => [c.name, c] as const))('%s', (_, c) => {
    const reply = fallbackReply(hexBytes(c.input), c.salvage);
    expect(comparable(reply, 'fallback')).toEqual(comparable(c.expected, 'native'));
  });
});
