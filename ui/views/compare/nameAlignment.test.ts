import { describe, expect, it } from 'vitest';

import { alignNamesByAddress, isHexPlaceholderName, uniqueNamesByAddress } from './nameAlignment';
import { compared, edge, goodMetadata } from './testing/comparedSnapshots';

describe('name alignment', () => {
  it.each([
    ['0x08001000', true],
    ['0XABCdef', true],
    ['0x', false],
    ['0x12g', false],
    [' 0x12', false],
    ['main', false],
    ['x12', false],
  ])('%j is a placeholder: %s', (name, placeholder) => {
    expect(isHexPlaceholderName(name)).toBe(placeholder);
  });

  it('keeps only addresses with one real name', () => {
    const records = [
      edge('uart_isr', 'main', { fnAddress: 0x100 }),
      edge('0x00000100', 'main', { fnAddress: 0x100 }),
      edge('', 'main', { fnAddress: 0x100 }),
      edge('alpha', 'main', { fnAddress: 0x200 }),
      edge('beta', 'main', { fnAddress: 0x200 }),
      edge('root', 'main', { fnAddress: 0 }),
    ];
    const names = uniqueNamesByAddress(
      records,
      (r) => r.fnAddress,
      (r) => r.functionName,
    );
    expect([...names]).toEqual([[0x100, 'uart_isr']]);
  });

  // The baseline was captured before symbols were loaded; the current one is named.
  const unresolved = [
    edge('0x08001000', '0x08000200', { fnAddress: 0x08001000, callerSite: 0x08000200 }),
    edge('0x08003000', 'main', { fnAddress: 0x08003000, callerSite: 0x08000300 }),
  ];
  const named = [
    edge('uart_isr', 'vector', { fnAddress: 0x08001000, callerSite: 0x08000200 }),
    edge('alpha', 'main', { fnAddress: 0x08003000, callerSite: 0x08000300 }),
    edge('beta', 'main', { fnAddress: 0x08003000, callerSite: 0x08000300 }),
  ];

  it('names unresolved records by address between captures of one build', () => {
    const baseline = compared(unresolved);
    const alignment = alignNamesByAddress(baseline, compared(named));
    expect(alignment.addressFallbackUsed).toBe(true);
    expect(alignment.baseline.map((r) => [r.functionName, r.callerName])).toEqual([
      ['uart_isr', 'vector'],
      // Two names at one address: left unresolved.
      ['0x08003000', 'main'],
    ]);
    expect(alignment.baseline[1]).toBe(baseline.records[1]);
  });

  it('leaves names alone between different builds', () => {
    const baseline = compared(unresolved, {
      extMetadata: { ...goodMetadata, elfChecksum: 0xbad },
    });
    const current = compared(named);
    expect(alignNamesByAddress(baseline, current)).toEqual({
      baseline: baseline.records,
      current: current.records,
      addressFallbackUsed: false,
    });
  });
});
