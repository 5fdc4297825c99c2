import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import type { DisplayUnit } from '../../model';
import { TimingGauge } from './TimingGauge';
import { timingGaugeLayout } from './timingGauge';

type GaugeArgs = [number, number, string, DisplayUnit, number];

describe('timing gauge', () => {
  it.each([
    {
      name: 'within the limit',
      args: [800, 1000, 'Budget', 'cycles', 0] as GaugeArgs,
      layout: { scale: 1000, fillPercent: 80, limitPercent: 100, over: false },
      summary: 'Observed maximum 800 c; Budget 1,000 c; 80.0% used; headroom 200 c',
    },
    {
      name: 'over the limit, in microseconds',
      args: [1300, 1000, 'Budget', 'us', 100_000_000] as GaugeArgs,
      layout: { scale: 1300, fillPercent: 100, over: true },
      summary: 'Observed maximum 13.00 µs; Budget 10.00 µs; 130.0% used; exceeds by 3.00 µs',
    },
    {
      name: 'a zero estimate',
      args: [0, 0, 'Static WCET', 'cycles', 0] as GaugeArgs,
      layout: { scale: 1, fillPercent: 0, limitPercent: 0, over: false },
      summary:
        'Observed maximum 0 c; Static WCET 0 c; Percentage unavailable (zero estimate); headroom 0 c',
    },
  ])('$name', ({ args, layout, summary }) => {
    expect(timingGaugeLayout(...args)).toMatchObject({ ...layout, summary });
  });

  it('is a named meter with the summary as its value text', () => {
    render(
      <TimingGauge
        measured={1300}
        limit={1000}
        label="Budget"
        frequency={0}
        displayUnit="cycles"
      />,
    );
    const meter = screen.getByRole('meter', { name: 'Observed maximum versus Budget' });
    expect(meter).toHaveAttribute('aria-valuemax', '1300');
    expect(meter).toHaveAttribute('aria-valuenow', '1300');
    expect(meter).toHaveAttribute(
      'aria-valuetext',
      'Observed maximum 1,300 c; Budget 1,000 c; 130.0% used; exceeds by 300 c',
    );
    expect(screen.getByRole('heading', { name: 'Budget' })).toBeInTheDocument();
  });
});
