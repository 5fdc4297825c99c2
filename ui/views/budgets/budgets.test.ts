import { describe, expect, it } from 'vitest';

import { applyBudgetOverrides, breachedFunctionNames, computeSlaRows } from './budgets';
import { metricRecord } from '../../model/testing/snapshots';

describe('budget rows', () => {
  it('groups by name against the largest maximum of all call sites', () => {
    const rows = computeSlaRows(
      [
        metricRecord({ functionName: 'f', maxCycles: 900 }),
        metricRecord({ functionName: 'f', maxCycles: 1300 }),
      ],
      new Map([['f', 1000]]),
    );
    expect(rows).toEqual([
      {
        functionName: 'f',
        budget: 1000,
        observedMax: 1300,
        firmwareBreaches: 0,
        usedPercent: 130,
        status: 'BREACH',
        source: 'korvane',
        headroom: -300,
      },
    ]);
  });

  it('takes the smallest firmware budget, which an override replaces', () => {
    const records = [
      metricRecord({ functionName: 'f', budgetCycles: 500 }),
      metricRecord({ functionName: 'f', budgetCycles: 400 }),
    ];
    expect(computeSlaRows(records, new Map())[0]).toMatchObject({
      budget: 400,
      source: 'firmware',
    });
    const overridden = applyBudgetOverrides(records, new Map([['f', 600]]));
    expect(overridden.map((r) => r.budgetCycles)).toEqual([600, 600]);
    expect(computeSlaRows(overridden, new Map([['f', 600]]))[0]).toMatchObject({
      budget: 600,
      source: 'korvane',
    });
  });

  it('orders by status, used percent, then name, and names the breaches', () => {
    const records = [
      metricRecord({ functionName: 'none', maxCycles: 5 }),
      metricRecord({ functionName: 'ok', maxCycles: 10, budgetCycles: 100 }),
      metricRecord({ functionName: 'risk_low', maxCycles: 90, budgetCycles: 100 }),
      metricRecord({ functionName: 'risk_high', maxCycles: 95, budgetCycles: 100 }),
      metricRecord({ functionName: 'fw', maxCycles: 5, slaBreaches: 2 }),
      metricRecord({ functionName: 'over', maxCycles: 101, budgetCycles: 100 }),
      metricRecord({ functionName: 'constructor', maxCycles: 100, budgetCycles: 100 }),
    ];
    const rows = computeSlaRows(records, new Map());
    expect(rows.map((r) => [r.functionName, r.status])).toEqual([
      ['over', 'BREACH'],
      ['fw', 'BREACH'],
      ['constructor', 'AT RISK'],
      ['risk_high', 'AT RISK'],
      ['risk_low', 'AT RISK'],
      ['ok', 'OK'],
      ['none', 'NO BUDGET'],
    ]);
    expect(breachedFunctionNames(records, new Map())).toEqual(['over', 'fw']);
  });

  it.each([
    ['an override', new Map([['ok', 5]]), ['ok', 'over']],
    ['the firmware budgets alone', new Map<string, number>(), ['over']],
  ])('names the breaches with %s', (_name, overrides, breached) => {
    // Without a budget, the second "over" site alone would not breach; its max counts all the same.
    const records = [
      metricRecord({ functionName: 'ok', maxCycles: 10, budgetCycles: 100 }),
      metricRecord({ functionName: 'over', maxCycles: 50, budgetCycles: 100 }),
      metricRecord({ functionName: 'over', maxCycles: 150 }),
      metricRecord({ functionName: 'free', maxCycles: 1e9 }),
    ];
    expect(breachedFunctionNames(records, overrides)).toEqual(breached);
  });

  it('leaves the records untouched without overrides', () => {
    const records = [metricRecord()];
    expect(applyBudgetOverrides(records, new Map())).toBe(records);
  });
});
