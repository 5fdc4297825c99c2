import { describe, expect, it } from 'vitest';

import { budgetEntryErrors, formatBudgetEntry, parseBudgetEntry } from './budgetEntry';

const { notPositive, noClock, notWholeCycles } = budgetEntryErrors;

describe('parseBudgetEntry', () => {
  it.each([
    ['2.5', 'us', 16_000_000, 40],
    ['0.29', 'us', 100_000_000, 29],
    ['362.61', 'us', 100_000_000, 36_261],
    ['1.005', 'us', 1_000_000, 1],
    ['0.0625', 'us', 16_000_000, 1],
    ['1e3', 'us', 1_000_000, 1000],
    ['.5', 'us', 4_000_000, 2],
    [' 7 ', 'cycles', 0, 7],
    ['1200', 'cycles', 0, 1200],
    ['1.2e3', 'cycles', 0, 1200],
    ['0x20', 'cycles', 0, 32],
    ['9007199254740991', 'cycles', 0, Number.MAX_SAFE_INTEGER],
  ] as const)('%s %s at %d Hz is %d cycles', (text, unit, clock, cycles) => {
    expect(parseBudgetEntry(text, unit, clock)).toEqual({ ok: true, cycles });
  });

  it.each([
    ['', 'cycles', 0, notPositive],
    ['   ', 'us', 16_000_000, notPositive],
    ['abc', 'cycles', 0, notPositive],
    ['0', 'cycles', 0, notPositive],
    ['-5', 'us', 16_000_000, notPositive],
    ['1e400', 'cycles', 0, notPositive],
    ['Infinity', 'cycles', 0, notPositive],
    ['5', 'us', 0, noClock],
    ['5', 'us', 1.5, noClock],
    ['12.5', 'cycles', 0, notWholeCycles],
    // Rounds to a safe integer in floating point, but is not a whole number of cycles.
    ['4503599627370495.5', 'cycles', 0, notWholeCycles],
    ['9007199254740992', 'cycles', 0, notWholeCycles],
    ['0.01', 'us', 16_000_000, notWholeCycles],
    ['1e15', 'us', 16_000_000, notWholeCycles],
  ] as const)('refuses %j %s at %d Hz', (text, unit, clock, error) => {
    expect(parseBudgetEntry(text, unit, clock)).toEqual({ ok: false, error });
  });

  it('keeps every two-decimal microsecond entry that is a whole number of cycles', () => {
    // At 100 MHz each hundredth of a microsecond is one cycle.
    const lost: string[] = [];
    for (let hundredths = 1; hundredths <= 36_261; hundredths++) {
      const text = (hundredths / 100).toFixed(2);
      const parsed = parseBudgetEntry(text, 'us', 100_000_000);
      if (!parsed.ok || parsed.cycles !== hundredths) lost.push(text);
    }
    expect(lost).toEqual([]);
  });
});

describe('formatBudgetEntry', () => {
  it.each([
    [40, 'cycles', 16_000_000, '40'],
    [40, 'us', 16_000_000, '2.5'],
    [29, 'us', 100_000_000, '0.29'],
    [1_000_000, 'us', 1_000_000, '1000000'],
    // One cycle at 3 MHz is a third of a microsecond: rounded up so that it reads back as 1.
    [1, 'us', 3_000_000, '0.333333334'],
    [2, 'us', 3_000_000, '0.666666667'],
    [1, 'us', 168_000_000, '0.005952381'],
    [40, 'us', 0, '40'],
  ] as const)('%d cycles in %s at %d Hz is %s', (cycles, unit, clock, text) => {
    expect(formatBudgetEntry(cycles, unit, clock)).toBe(text);
  });

  it.each([3_000_000, 7_000_001, 168_000_000, 480_000_000, Number.MAX_SAFE_INTEGER])(
    'reads back as the same cycles at %d Hz',
    (clock) => {
      for (const cycles of [1, 2, 3, 7, 999, 1_000_003, 2 ** 40 + 1]) {
        const text = formatBudgetEntry(cycles, 'us', clock);
        expect(parseBudgetEntry(text, 'us', clock), text).toEqual({ ok: true, cycles });
      }
    },
  );
});
