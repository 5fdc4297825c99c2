import { describe, expect, it } from 'vitest';

import { metricRecord } from '../../model/testing/snapshots';
import { suggestBudgets } from './suggestBudgets';

const records = [
  metricRecord({ functionName: 'uart_isr', maxCycles: 900 }),
  metricRecord({ functionName: 'uart_isr', maxCycles: 1000 }),
  metricRecord({ functionName: 'adc_read', maxCycles: 400, budgetCycles: 500 }),
  metricRecord({ functionName: 'idle', maxCycles: 0 }),
  metricRecord({ functionName: 'crc', maxCycles: 125 }),
  metricRecord({ functionName: 'constructor', maxCycles: 50 }),
];

describe('suggestBudgets', () => {
  it.each([
    {
      name: 'fill leaves firmware budgets and overrides alone',
      overrides: [['crc', 7]],
      margin: 10,
      replace: false,
      expected: [
        ['crc', 7],
        ['uart_isr', 1100],
        ['constructor', 55],
      ],
    },
    {
      name: 'replace gives every measured function a new budget',
      overrides: [['crc', 7]],
      margin: 10,
      replace: true,
      expected: [
        ['crc', 138],
        ['uart_isr', 1100],
        ['adc_read', 440],
        ['constructor', 55],
      ],
    },
    {
      name: 'margin 0 is the observed maximum',
      overrides: [],
      margin: 0,
      replace: true,
      expected: [
        ['uart_isr', 1000],
        ['adc_read', 400],
        ['crc', 125],
        ['constructor', 50],
      ],
    },
    {
      name: 'a whole result is not rounded up past itself',
      overrides: [],
      margin: 28.8,
      replace: false,
      expected: [
        ['uart_isr', 1288],
        ['crc', 161],
        ['constructor', 65],
      ],
    },
  ] as const)('$name', ({ overrides, margin, replace, expected }) => {
    const given = new Map<string, number>(overrides);
    const suggested = suggestBudgets(records, given, margin, replace);
    expect([...suggested]).toEqual(expected);
    expect(suggested).not.toBe(given);
    expect([...given]).toEqual(overrides);
  });
});
