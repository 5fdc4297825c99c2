import { describe, expect, it } from 'vitest';

import { slaAlarmStep } from './slaAlarm';

describe('slaAlarmStep', () => {
  it.each([
    {
      name: 'one new breach',
      remembered: [],
      breached: ['uart_isr'],
      message: 'SLA alarm: 1 function exceeded budget (uart_isr). See the SLA Budgets tab.',
    },
    {
      name: 'two new breaches in row order',
      remembered: [],
      breached: ['uart_isr', 'adc_read'],
      message:
        'SLA alarm: 2 functions exceeded budget (uart_isr, adc_read). See the SLA Budgets tab.',
    },
    {
      name: 'only the names not seen last time, at most three',
      remembered: ['b'],
      breached: ['a', 'b', 'c', 'd', 'e'],
      message: 'SLA alarm: 4 functions exceeded budget (a, c, d, …). See the SLA Budgets tab.',
    },
    {
      name: 'the same breaches again',
      remembered: ['a', 'b'],
      breached: ['a', 'b'],
      message: null,
    },
    { name: 'reordered, nothing new', remembered: ['a', 'b'], breached: ['b', 'a'], message: null },
    { name: 'a breach ends', remembered: ['a', 'b'], breached: ['a'], message: null },
  ])('$name', ({ remembered, breached, message }) => {
    expect(slaAlarmStep(remembered, breached, false)).toEqual({ remembered: breached, message });
  });

  it('reports a function that leaves the breach list and comes back', () => {
    let memory: readonly string[] = [];
    const messages = [['a'], [], ['a']].map((breached) => {
      const step = slaAlarmStep(memory, breached, false);
      memory = step.remembered;
      return step.message;
    });
    expect(messages).toEqual([
      expect.stringContaining('(a)'),
      null,
      expect.stringContaining('(a)'),
    ]);
  });

  it('remembers the demo breaches without reporting them', () => {
    const demo = slaAlarmStep([], ['a', 'b'], true);
    expect(demo).toEqual({ remembered: ['a', 'b'], message: null });
    expect(slaAlarmStep(demo.remembered, ['a', 'b', 'c'], false).message).toContain(
      '1 function exceeded budget (c)',
    );
  });
});
