import { describe, expect, it } from 'vitest';

import { startingBudget } from './startingBudget';

describe('startingBudget', () => {
  it.each([
    [100, 110],
    [1_001, 1_102],
    [1_300, 1_430],
    [0, 1],
    [1, 2],
    [9, 10],
    [10, 11],
    [11, 13],
    [4_294_967_295, 4_724_464_025],
  ])('offers %i cycles plus 10 %%, rounded up, as %i', (max, expected) => {
    expect(startingBudget(max)).toBe(expected);
  });

  it('is exact against integer arithmetic across the 32-bit range', () => {
    let seed = 0x9e3779b9;
    for (let i = 0; i < 20_000; i++) {
      seed = (Math.imul(seed, 1_664_525) + 1_013_904_223) >>> 0;
      const max = i < 1_000 ? i : seed;
      const exact = (BigInt(max) * 11n + 9n) / 10n;
      expect(startingBudget(max)).toBe(Number(exact > 0n ? exact : 1n));
    }
  });
});
