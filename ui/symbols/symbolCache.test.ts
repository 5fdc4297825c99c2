import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import {
  cacheSymbolBundle,
  findCachedBundleByChecksum,
  findCachedBundleForElf,
  readSymbolCache,
  sanitizeSymbolMap,
  symbolBundleKey,
  symbolCacheKey,
  symbolCacheMaxChars,
  writeSymbolCache,
  type SymbolBundle,
  type SymbolBundleInput,
} from './symbolCache';
import type { SymbolEntry } from './types';

const shaA = 'A'.repeat(64);
const shaB = 'b'.repeat(64);
const symbols = (name: string, count = 1) =>
  new Map<number, SymbolEntry>(
    Array.from({ length: count }, (_, i) => [0x08000000 + i * 4, { name: `${name}_${i}` }]),
  );
const elf = (name: string, more: Partial<SymbolBundleInput> = {}): SymbolBundleInput => ({
  name,
  kind: 'elf',
  symbols: symbols(name),
  ...more,
});
const stored = () => readSymbolCache(localStorage);
const keys = () => stored().map((b) => b.key);
const at = (ms: number) => new Date(Date.UTC(2024, 4, 1, 12) + ms);

beforeEach(() => localStorage.clear());
afterEach(() => vi.unstubAllGlobals());

describe('symbol bundle keys', () => {
  it.each([
    ['fw.elf', 'elf', 0x1234, shaA, `sha256:${'a'.repeat(64)}`],
    ['fw.elf', 'elf', 0x1234, 'short', 'crc32:00001234'],
    ['fw.elf', 'elf', -1, null, 'crc32:ffffffff'],
    [' FW.elf ', 'elf', 0, null, 'name:fw.elf'],
    [' App.MAP ', 'symbols', 0x1234, shaA, 'name:app.map'],
  ] as const)('%j %s %d %s gives %s', (name, kind, checksum, sha, key) => {
    expect(symbolBundleKey(name, kind, checksum, sha)).toBe(key);
  });
});

describe('storing symbol sets', () => {
  it('writes the document in its stored form', () => {
    const entry = { name: 'main', demangled: 'main()', source: 'm.c:1', size: 8 };
    cacheSymbolBundle(
      {
        ...elf(' fw.elf ', { checksum: 0xabc, sha256: shaA, hasDwarf: true }),
        architecture: 'Arm',
        symbols: new Map<number, SymbolEntry>([
          [0x80000000, { name: 'high' }],
          [0x100, entry],
        ]),
      },
      at(0),
    );
    expect(localStorage.getItem(symbolCacheKey)).toBe(
      JSON.stringify({
        schema_version: 1,
        bundles: [
          {
            key: `sha256:${'a'.repeat(64)}`,
            name: 'fw.elf',
            kind: 'elf',
            checksum: 0xabc,
            sha256: 'a'.repeat(64),
            hasDwarf: true,
            architecture: 'Arm',
            savedAt: '2024-05-01T12:00:00.000Z',
            symbols: { '256': entry, '2147483648': { name: 'high' } },
          },
        ],
      }),
    );
  });

  it('drops the oldest for a fifth set and replaces a set of the same key as the newest', () => {
    for (const n of [1, 2, 3, 4]) cacheSymbolBundle(elf(`fw${n}.elf`, { checksum: n }));
    cacheSymbolBundle(elf('fw2-again.elf', { checksum: 2 }));
    expect(stored().map((b) => b.name)).toEqual(['fw1.elf', 'fw3.elf', 'fw4.elf', 'fw2-again.elf']);
    cacheSymbolBundle(elf('fw5.elf', { checksum: 5 }));
    expect(keys()).toEqual([
      'crc32:00000003',
      'crc32:00000004',
      'crc32:00000002',
      'crc32:00000005',
    ]);
    cacheSymbolBundle({ name: 'App.map', kind: 'symbols', symbols: symbols('a') });
    cacheSymbolBundle({ name: '  app.MAP ', kind: 'symbols', symbols: symbols('b') });
    expect(keys().filter((k) => k.startsWith('name:'))).toEqual(['name:app.map']);
  });

  it('refuses empty symbols and blank names', () => {
    expect(cacheSymbolBundle({ name: 'x.map', kind: 'symbols', symbols: new Map() })).toBe(false);
    expect(cacheSymbolBundle({ name: '  ', kind: 'symbols', symbols: symbols('a') })).toBe(false);
    expect(localStorage.getItem(symbolCacheKey)).toBeNull();
  });

  it('keeps the older contents when a new set alone exceeds the size cap', () => {
    cacheSymbolBundle(elf('small.elf', { checksum: 1 }));
    const before = localStorage.getItem(symbolCacheKey);
    const huge = { ...elf('huge.elf', { checksum: 2 }), symbols: symbols('x'.repeat(60), 40_000) };
    expect(cacheSymbolBundle(huge)).toBe(false);
    expect(localStorage.getItem(symbolCacheKey)).toBe(before);
  });

  it('drops the oldest sets until the text fits under the cap', () => {
    // Each set is a little over a quarter of the cap: four of them cannot be stored together.
    const big = (n: number) => ({
      ...elf(`big${n}.elf`, { checksum: n }),
      symbols: symbols('y'.repeat(40), 9_000),
    });
    for (const n of [1, 2, 3, 4]) expect(cacheSymbolBundle(big(n))).toBe(true);
    expect(localStorage.getItem(symbolCacheKey)?.length).toBeLessThanOrEqual(symbolCacheMaxChars);
    expect(keys()).toEqual(['crc32:00000002', 'crc32:00000003', 'crc32:00000004']);
  });

  it('drops the oldest sets while the storage refuses the text, and gives up when none fits', () => {
    const writes: number[] = [];
    const quota = (limit: number) => ({
      getItem: () => null,
      setItem: (_key: string, text: string) => {
        writes.push(JSON.parse(text).bundles.length);
        if (text.length > limit) throw new DOMException('full', 'QuotaExceededError');
      },
    });
    const list: SymbolBundle[] = [1, 2, 3, 4, 5].map((n) => ({
      key: `k${n}`,
      name: `n${n}`,
      kind: 'elf',
      sha256: null,
      savedAt: 'x',
      symbols: symbols(`s${n}`, 50),
    }));
    expect(writeSymbolCache(quota(3000), list)).toBe(true);
    expect(writes).toEqual([4, 3, 2, 1]);
    writes.length = 0;
    expect(writeSymbolCache(quota(10), list)).toBe(false);
    expect(writes).toEqual([4, 3, 2, 1]);
    expect(writeSymbolCache(null, list)).toBe(false);
  });

  it('is silent without storage or when the storage refuses access', () => {
    vi.stubGlobal('localStorage', undefined);
    expect(cacheSymbolBundle(elf('fw.elf'))).toBe(false);
    expect(findCachedBundleByChecksum(1)).toBeNull();
  });
});

describe('reading the cache', () => {
  const document = (bundles: unknown) => JSON.stringify({ schema_version: 1, bundles });
  const good = { key: 'k', name: 'fw.elf', kind: 'elf', symbols: { '256': { name: 'main' } } };

  it.each([
    ['a missing item', null],
    ['text that is not JSON', '{'],
    ['another schema version', JSON.stringify({ schema_version: 2, bundles: [good] })],
    ['bundles that are no array', JSON.stringify({ schema_version: 1, bundles: {} })],
    ['an array document', JSON.stringify([good])],
    ['an item over the size cap', document([good]).padEnd(symbolCacheMaxChars + 1, ' ')],
  ])('reads %s as an empty cache', (_name, text) => {
    if (text !== null) localStorage.setItem(symbolCacheKey, text);
    expect(stored()).toEqual([]);
  });

  it('skips unusable bundles and normalises the fields of the others', () => {
    localStorage.setItem(
      symbolCacheKey,
      document([
        { ...good, kind: 'map' },
        { ...good, name: '' },
        { ...good, key: 7 },
        { ...good, symbols: { '0': { name: 'zero' }, '-4': { name: 'neg' }, '8': { name: ' ' } } },
        {
          ...good,
          key: 'kept',
          checksum: -1,
          sha256: shaA,
          hasDwarf: 'yes',
          architecture: 5,
          savedAt: 17,
        },
        {
          ...good,
          key: 'float',
          checksum: 1.5,
          sha256: 'xyz',
          symbols: { '257': { name: 'odd' } },
        },
      ]),
    );
    expect(stored()).toEqual([
      {
        key: 'kept',
        name: 'fw.elf',
        kind: 'elf',
        checksum: 0xffffffff,
        sha256: 'a'.repeat(64),
        savedAt: '1970-01-01T00:00:00.000Z',
        symbols: new Map<number, SymbolEntry>([[256, { name: 'main' }]]),
      },
      {
        key: 'float',
        name: 'fw.elf',
        kind: 'elf',
        sha256: null,
        savedAt: '1970-01-01T00:00:00.000Z',
        symbols: new Map<number, SymbolEntry>([[256, { name: 'odd' }]]),
      },
    ]);
  });

  it('keeps only well-formed symbol entries', () => {
    const map = sanitizeSymbolMap({
      '4096': { name: ' keep ', demangled: '', source: 's.c:1', size: 0, extra: 1 },
      '4098.9': { name: 'fraction' },
      '8192': { name: 'sized', size: 2 ** 53 },
      '8196': { name: 'ok', size: 12, demangled: 'ok()' },
      '12288': ['array'],
      toString: { name: 'notAnAddress' },
      '16384': { name: 42 },
    });
    expect([...map]).toEqual([
      [4096, { name: ' keep ', source: 's.c:1' }],
      [4098, { name: 'fraction' }],
      [8192, { name: 'sized' }],
      [8196, { name: 'ok', demangled: 'ok()', size: 12 }],
    ]);
    expect(sanitizeSymbolMap([{ name: 'x' }]).size).toBe(0);
    expect(sanitizeSymbolMap('text').size).toBe(0);
  });
});

describe('cache lookups', () => {
  beforeEach(() => {
    cacheSymbolBundle(elf('one.elf', { checksum: 0x11, sha256: shaA }));
    cacheSymbolBundle(elf('two.elf', { checksum: 0x22 }));
    cacheSymbolBundle({ name: 'two.elf.map', kind: 'symbols', symbols: symbols('m') });
    cacheSymbolBundle(elf('Three.elf'));
  });

  it.each([
    ['a SHA-256 in upper case', { name: 'x', sha256: shaA }, 'one.elf'],
    [
      'a SHA-256 no set has, despite name and checksum',
      { name: 'two.elf', sha256: shaB, checksum: 0x22 },
      null,
    ],
    ['a CRC-32', { name: 'x', checksum: 0x22 }, 'two.elf'],
    ['a name, trimmed and in any case', { name: ' THREE.ELF ', checksum: 0 }, 'Three.elf'],
    ['the name of a text symbol set', { name: 'two.elf.map' }, null],
    ['an empty name', { name: '', sha256: shaA }, null],
  ])('by %s', (_name, query, found) => {
    expect(findCachedBundleForElf(query)?.name ?? null).toBe(found);
  });

  it('by checksum: ELF sets only, zero without reading the storage', () => {
    expect(findCachedBundleByChecksum(0x11)?.name).toBe('one.elf');
    const getItem = vi.spyOn(Storage.prototype, 'getItem');
    expect(findCachedBundleByChecksum(0)).toBeNull();
    expect(getItem).not.toHaveBeenCalled();
    expect(findCachedBundleByChecksum(0x99)).toBeNull();
    getItem.mockRestore();
  });

  it('makes a hit on the oldest set the newest, so the next insertion drops the second oldest', () => {
    expect(findCachedBundleForElf({ name: 'one.elf', sha256: shaA })?.name).toBe('one.elf');
    cacheSymbolBundle(elf('five.elf', { checksum: 0x55 }));
    expect(stored().map((b) => b.name)).toEqual([
      'two.elf.map',
      'Three.elf',
      'one.elf',
      'five.elf',
    ]);
  });
});
