import { describe, expect, it } from 'vitest';

import type { DumpRecord } from '../../model';
import { metricRecord } from '../../model/testing/snapshots';
import { budgetFeedback, firmwareBreachLine, functionSummary } from './functionSummary';

const edge = (overrides: Partial<DumpRecord>) =>
  metricRecord({ functionName: 'control_loop', ...overrides });
const idle = { callCount: 0, maxCycles: 0, buckets: [0, 0, 0, 0, 0, 0, 0, 0] };

describe('functionSummary and budgetFeedback', () => {
  // Each case: the records of the function (the first is inspected), then the badge, the
  // feedback line and the firmware line.
  it.each<[string, Partial<DumpRecord>[], string, string, string | null]>([
    [
      'a maximum above the budget on another caller edge',
      [
        { maxCycles: 900, budgetCycles: 1_000 },
        { callerSite: 2, maxCycles: 1_300, budgetCycles: 1_000 },
      ],
      'SLA BREACH',
      'danger: Breach: Max 1,300 c exceeds budget by 300 c (+30.0%)',
      null,
    ],
    [
      'a maximum within the budget',
      [{ maxCycles: 900, budgetCycles: 1_000 }],
      'WITHIN BUDGET',
      'success: Observed headroom: 100 c margin',
      null,
    ],
    [
      'a maximum equal to the budget',
      [{ maxCycles: 1_000, budgetCycles: 1_000 }],
      'WITHIN BUDGET',
      'success: Observed headroom: 0 c margin',
      null,
    ],
    [
      'calls without a budget',
      [{ maxCycles: 1_300 }],
      'NO BUDGET',
      'dim: No budget configured. Set a cycle budget to compare with the observed maximum.',
      null,
    ],
    [
      'firmware breaches without a budget',
      [{ maxCycles: 1_300, slaBreaches: 1_200 }],
      'SLA BREACH',
      'dim: No budget configured. Set a cycle budget to compare with the observed maximum.',
      'Firmware reported 1,200 SLA breach(es); observed headroom does not clear these alarms.',
    ],
    [
      'firmware breaches within the budget',
      [{ maxCycles: 900, budgetCycles: 1_000, slaBreaches: 2 }],
      'SLA BREACH',
      'success: Observed headroom: 100 c margin',
      'Firmware reported 2 SLA breach(es); observed headroom does not clear these alarms.',
    ],
    [
      'no calls anywhere, with a budget',
      [
        { ...idle, budgetCycles: 1_000 },
        { ...idle, callerSite: 2 },
      ],
      'NO MEASUREMENT',
      'dim: No measured calls; budget utilization is unavailable.',
      null,
    ],
    [
      'no calls on the inspected edge but calls on another',
      [idle, { callerSite: 2, maxCycles: 400 }],
      'NO BUDGET',
      'dim: No budget configured. Set a cycle budget to compare with the observed maximum.',
      null,
    ],
  ])('%s', (_, overrides, badge, feedback, firmware) => {
    const records = [
      ...overrides.map(edge),
      metricRecord({ functionName: 'other', maxCycles: 99_999 }),
    ];
    const summary = functionSummary(records[0] as DumpRecord, records);
    const line = budgetFeedback(summary, 'cycles', 0);
    expect(summary.badge).toBe(badge);
    expect(`${line.tone}: ${line.text}`).toBe(feedback);
    expect(line.icon).toBe({ danger: 'warning', success: 'check', dim: null }[line.tone]);
    expect(firmwareBreachLine(summary)).toBe(firmware);
  });

  it.each([
    ['the budget in effect', { maxCycles: 1_300, budgetCycles: 1_000 }, 1_000],
    ['the observed maximum plus 10 %', { maxCycles: 1_300 }, 1_430],
    ['1 for a maximum of 0', idle, 1],
  ])('starts the budget form from %s', (_, overrides, cycles) => {
    const record = edge(overrides);
    expect(functionSummary(record, [record]).entryCycles).toBe(cycles);
  });

  it('takes the largest maximum of every edge with the same name as the observed maximum', () => {
    const records = [edge({ maxCycles: 200 }), edge({ fnAddress: 0x900, maxCycles: 700 })];
    expect(functionSummary(records[0] as DumpRecord, records).observedMax).toBe(700);
  });

  it('writes times in the display unit', () => {
    const record = edge({ maxCycles: 96_000, budgetCycles: 64_000 });
    const line = budgetFeedback(functionSummary(record, [record]), 'us', 64_000_000);
    expect(line.text).toBe('Breach: Max 1,500 µs exceeds budget by 500.00 µs (+50.0%)');
  });
});
