import { describe, expect, it } from 'vitest';

import { sanitizeBudgetMap } from './sanitizeBudgetMap';

describe('sanitizeBudgetMap', () => {
  it.each([
    ['a list', [['uart_isr', 100]]],
    ['null', null],
    ['a number', 100],
    ['a text', '{"uart_isr": 100}'],
    ['a Map', new Map([['uart_isr', 100]])],
    ['a date', new Date(0)],
  ])('%s gives no budgets', (_, value) => {
    expect(sanitizeBudgetMap(value).size).toBe(0);
  });

  it('keeps only named positive safe integers, whatever the name', () => {
    const fromFile: unknown = JSON.parse(
      `{"uart_isr": 1200, "list": [5], "negative": -3, "fraction": 12.5, "": 10,
        "__proto__": 99, "zero": 0, "text": "100", "huge": 9007199254740992,
        "constructor": 40, "toString": 7, "max": 9007199254740991}`,
    );
    expect([...sanitizeBudgetMap(fromFile)]).toEqual([
      ['uart_isr', 1200],
      ['constructor', 40],
      ['toString', 7],
      ['max', Number.MAX_SAFE_INTEGER],
    ]);
  });

  it('reads an object without a prototype', () => {
    const bare = Object.assign(Object.create(null) as object, { uart_isr: 5 });
    expect([...sanitizeBudgetMap(bare)]).toEqual([['uart_isr', 5]]);
  });
});
