import { describe, expect, it } from 'vitest';

import { metricRecord, snapshotOf } from '../model/testing/snapshots';
import { applySymbolsToSnapshot } from './applySymbols';
import { buildSymbolIndex, formatFrameLocation, lookupSymbol } from './lookup';
import type { SymbolEntry } from './types';

const symbols = new Map<number, SymbolEntry>([
  [0x08000100, { name: 'main', source: 'main.c:3' }],
  [0x08000200, { name: '_ZN3app4tickEv', demangled: 'app::tick()', size: 32 }],
  [0x80000000, { name: 'high_isr' }],
  [0x08010000, { name: 'constructor' }],
  [0x08010004, { name: '__proto__' }],
]);
const index = buildSymbolIndex(symbols);

describe('symbol lookup', () => {
  it.each([
    ['an exact key', 0x08000100, { name: 'main', source: 'main.c:3' }],
    ['an odd Thumb address', 0x08000101, { name: 'main', source: 'main.c:3' }],
    ['100 bytes above a symbol', 0x08000164, { name: 'main+0x64', source: 'main.c:3' }],
    [
      'beyond the size, with a demangled name',
      0x08000300,
      { name: '_ZN3app4tickEv+0x100', demangled: 'app::tick()+0x100', source: '??:0' },
    ],
    [
      '16,383 bytes above',
      0x08000200 + 16_383,
      { name: '_ZN3app4tickEv+0x3ffe', demangled: 'app::tick()+0x3ffe', source: '??:0' },
    ],
    ['16,384 bytes above', 0x08000200 + 16_384 + 0x100, null],
    ['below the lowest symbol', 0x080000fe, null],
    ['a key from 2^31 up', 0x80000010, { name: 'high_isr+0x10', source: '??:0' }],
    ['a name that is a built-in property', 0x08010004, { name: '__proto__', source: '??:0' }],
  ])('%s', (_name, address, expected) => {
    expect(lookupSymbol(address, index)).toEqual(expected);
  });

  it('finds nothing without symbols', () => {
    expect(lookupSymbol(0x08000100, null)).toBeNull();
    expect(lookupSymbol(0x08000100, buildSymbolIndex(new Map()))).toBeNull();
  });

  it.each([
    [{ function: 'f', file: 'a.c', line: 7, column: 2 }, 'a.c:7'],
    [{ function: 'f', file: 'a.c', line: 0, column: null }, 'a.c'],
    [{ function: 'f', file: 'a.c', line: null, column: null }, 'a.c'],
    [{ function: 'f', file: '', line: 7, column: null }, null],
    [null, null],
  ])('formats frame %j as %j', (frame, text) => {
    expect(formatFrameLocation(frame)).toBe(text);
  });
});

describe('applying symbols to a snapshot', () => {
  it('names functions and callers, keeping what the symbols do not cover', () => {
    const snapshot = snapshotOf([
      metricRecord({ fnAddress: 0x08000101, callerSite: 0, callerName: 'x' }),
      metricRecord({
        fnAddress: 0x08000204,
        callerSite: 0x08000111,
        demangledName: 'older::name()',
      }),
      metricRecord({
        fnAddress: 0x07000000,
        callerSite: 0x07000010,
        functionName: 'keep_fn',
        callerName: 'keep_caller',
        sourceLocation: 'keep.c:1',
        demangledName: 'keep()',
      }),
    ]);
    const before = structuredClone(snapshot);
    const named = applySymbolsToSnapshot(snapshot, symbols);
    expect(snapshot).toEqual(before);
    expect(named.header).toBe(snapshot.header);
    expect(
      named.records.map((r) => [r.functionName, r.demangledName, r.callerName, r.sourceLocation]),
    ).toEqual([
      ['main', undefined, '<root>', 'main.c:3'],
      ['_ZN3app4tickEv+0x4', 'app::tick()+0x4', 'main+0x10', '??:0'],
      ['keep_fn', 'keep()', 'keep_caller', 'keep.c:1'],
    ]);
  });

  it('leaves a demangled name from an earlier ELF when the new symbols have none', () => {
    const snapshot = snapshotOf([metricRecord({ fnAddress: 0x08000100, demangledName: 'main()' })]);
    expect(applySymbolsToSnapshot(snapshot, symbols).records[0]?.demangledName).toBe('main()');
  });
});
