import { describe, expect, it } from 'vitest';

import type { SlaRow } from './budgets';
import {
  budgetFieldCommit,
  parseAtRiskPercent,
  parseMarginPercent,
  slaStatusSummary,
} from './slaPanelRules';

function row(overrides: Partial<SlaRow> = {}): SlaRow {
  return {
    functionName: 'uart_isr',
    budget: 1000,
    observedMax: 800,
    firmwareBreaches: 0,
    usedPercent: 80,
    status: 'OK',
    source: 'korvane',
    headroom: 200,
    ...overrides,
  };
}

describe('budgets panel rules', () => {
  it('counts the four statuses, or says there is nothing measured', () => {
    const statuses = ['BREACH', 'OK', 'NO BUDGET', 'BREACH', 'OK', 'OK'] as const;
    expect(slaStatusSummary(statuses.map((status) => row({ status })))).toBe(
      '2 breach · 0 at risk · 3 ok · 1 without budget',
    );
    expect(slaStatusSummary([])).toBe('No measurements loaded; budget status is unavailable.');
  });

  it.each([
    ['90', 90, 90],
    ['1', 1, 1],
    ['100', 100, 100],
    ['12.5', 12.5, 12.5],
    ['0', null, 0],
    ['101', null, 101],
    ['1000', null, 1000],
    ['1001', null, null],
    ['', null, null],
    ['-1', null, null],
    ['abc', null, null],
  ])('%j is threshold %s and margin %s', (text, threshold, margin) => {
    expect(parseAtRiskPercent(text)).toBe(threshold);
    expect(parseMarginPercent(text)).toBe(margin);
  });

  it.each([
    ['1200', {}, { kind: 'set', cycles: 1200 }],
    ['1200', { source: 'firmware' }, { kind: 'set', cycles: 1200 }],
    ['1000', {}, { kind: 'revert' }],
    ['', {}, { kind: 'remove' }],
    ['', { source: 'firmware' }, { kind: 'revert' }],
    ['', { budget: null, source: null }, { kind: 'revert' }],
    ['12.5', {}, { kind: 'revert' }],
    ['0', {}, { kind: 'revert' }],
    ['-4', {}, { kind: 'revert' }],
    ['9007199254740992', {}, { kind: 'revert' }],
  ] as const)('leaving the field with %j (%o) does %o', (text, overrides, commit) => {
    expect(budgetFieldCommit(text, row(overrides))).toEqual(commit);
  });
});
