import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import type { DisplayUnit, DumpParseResult } from '../../model';
import { CaptureKpiRibbon } from './CaptureKpiRibbon';
import { metricRecord, snapshotOf } from '../../model/testing/snapshots';

function cardText(container: HTMLElement, title: string): string {
  const card = [...container.querySelectorAll('.kpi-card')].find((c) =>
    c.textContent?.startsWith(title),
  );
  if (!card) throw new Error(`no card ${title}`);
  return card.textContent ?? '';
}

const fixedHeader = { probeOverhead: 20, nestedOverhead: 6 };

interface RibbonCase {
  name: string;
  dump: DumpParseResult;
  budgetBreaches?: number;
  unit?: DisplayUnit;
  cards: [title: string, texts: string[]][];
  absent?: string[];
  healthy?: boolean;
  bar?: string;
}

const cases: RibbonCase[] = [
  {
    name: 'no records',
    dump: snapshotOf([], fixedHeader),
    cards: [
      ['CUMULATIVE', ['0 c', 'Calls: 0', '0 instrumented edges across target call graph']],
      [
        'OBSERVED',
        [
          'SPREAD0Hotspot: -',
          'Max Jitter: +0 (estimated σ: unavailable)',
          'p99 estimate: unavailable',
        ],
      ],
      ['INTEGRITY', ['SLA not evaluated']],
      ['TARGET', ['64.0 MHz', 'Probe Overhead <0.01%']],
    ],
    healthy: true,
    bar: '8%',
  },
  {
    name: 'frequency 0 with a time unit',
    dump: snapshotOf([metricRecord()], { frequency: 0 }),
    unit: 'us',
    cards: [
      ['TARGET', ['Clock unknown']],
      ['CUMULATIVE', ['1,000 c (time unavailable)', 'Active Time: time unavailable']],
      ['OBSERVED', ['200 c (time unavailable)']],
    ],
  },
  {
    name: 'a clock, the unit cycles: active time in microseconds, overhead 20 %',
    dump: snapshotOf([metricRecord()], fixedHeader),
    cards: [
      ['TARGET', ['Mode: WALL', 'Probe: 20c / 6c', 'Session 0x1234ABCD · Probe Overhead 20.00%']],
      ['CUMULATIVE', ['1,000 c', 'Active Time: 15.63 µs', 'Calls: 10']],
    ],
    bar: '100%',
  },
  {
    name: 'a salvaged snapshot',
    dump: snapshotOf([metricRecord()], {}, false),
    cards: [
      [
        'INTEGRITY',
        [
          'CRC failed or unavailable. Capture integrity is not verified.',
          'CRC-32: 0xDEADBEEF (BYPASSED)',
          'PROF-BIN v4 binary telemetry verified',
        ],
      ],
    ],
    healthy: false,
  },
  {
    name: 'version 5 with a metadata block',
    dump: snapshotOf([metricRecord()], {
      version: 5,
      extMetadata: {
        targetUuid: '00'.repeat(16),
        elfChecksum: 0,
        buildTimestamp: 0,
        gitCommit: '0123456789abcdef',
        compilerFlags: '-O2 -g',
      },
    }),
    cards: [['INTEGRITY', ['Git: 0123456789 · -O2 -g', '(VALID)']]],
    absent: ['abcdef', 'binary telemetry verified'],
    healthy: true,
  },
  {
    name: 'a tie for the hotspot and the jitter leader: the earlier record',
    dump: snapshotOf([
      metricRecord({ functionName: 'alpha', maxCycles: 500, jitterCycles: 70 }),
      metricRecord({ functionName: 'beta', maxCycles: 500, jitterCycles: 70, stddevCycles: 9 }),
    ]),
    cards: [['OBSERVED', ['500 c', 'Hotspot: alpha', '+70 c (estimated σ: 20 c)']]],
  },
  {
    name: 'one histogram observation: a p99 estimate but no spread',
    dump: snapshotOf([metricRecord({ callCount: 1, buckets: [0, 0, 1, 0, 0, 0, 0, 0] })]),
    cards: [['OBSERVED', ['(estimated σ: unavailable)', 'p99 estimate: 190 c']]],
  },
  {
    name: 'budget and firmware breaches',
    dump: snapshotOf([metricRecord({ slaBreaches: 5 })]),
    budgetBreaches: 2,
    cards: [['INTEGRITY', ['2 over budget · 5 firmware']]],
    healthy: false,
  },
  {
    name: 'firmware breaches alone',
    dump: snapshotOf([metricRecord({ slaBreaches: 5 })]),
    cards: [['INTEGRITY', ['5 SLA Breaches']]],
    absent: ['over budget'],
  },
  {
    name: 'some edges budgeted',
    dump: snapshotOf([metricRecord({ budgetCycles: 300 }), metricRecord()]),
    cards: [['INTEGRITY', ['1/2 edges budgeted']]],
    healthy: true,
  },
  {
    name: 'every edge budgeted',
    dump: snapshotOf([metricRecord({ budgetCycles: 300 })]),
    cards: [['INTEGRITY', ['Within configured budgets']]],
  },
  {
    name: 'capture errors',
    dump: snapshotOf([metricRecord()], {
      droppedFunctions: 1,
      stackOverflows: 2,
      contextOverflows: 4,
    }),
    cards: [
      [
        'INTEGRITY',
        [
          'Capture errors: 7 · drops 1 · stack 2 · unmatched 0 · stale 0 · contexts 4',
          'Drops 1 · stack 2 · unmatched 0 · stale 0 · contexts 4',
        ],
      ],
    ],
    healthy: false,
  },
];

describe('CaptureKpiRibbon', () => {
  it.each(cases)('$name', ({ dump, budgetBreaches, unit, cards, absent, healthy, bar }) => {
    const { container } = render(
      <CaptureKpiRibbon dump={dump} budgetBreaches={budgetBreaches} displayUnit={unit} />,
    );
    for (const [title, texts] of cards) {
      const text = cardText(container, title);
      for (const expected of texts) expect(text).toContain(expected);
    }
    for (const text of absent ?? []) expect(container.textContent).not.toContain(text);
    if (healthy !== undefined) {
      expect(container.querySelector(healthy ? '.kpi-icon-green' : '.kpi-icon-red')).not.toBeNull();
    }
    if (bar) expect(container.querySelector<HTMLElement>('.kpi-bar__fill')?.style.width).toBe(bar);
  });

  it('shows the crash banner of a snapshot with a crash header', () => {
    const dump = snapshotOf([], {
      crashInfo: {
        reasonCode: 1,
        reasonName: 'HARDFAULT',
        timestamp: 1234567,
        payloadLen: 4096,
        headerCrc32: 0xabc,
      },
    });
    render(<CaptureKpiRibbon dump={dump} />);
    expect(screen.getByRole('alert').textContent).toBe(
      'CRASH DUMP RECOVERED (HARDFAULT) — Fault Timestamp: 1,234,567 ticks | Payload: 4096 bytes | Header CRC32: 0xABC',
    );
  });

  it('starts compact and toggles the details', () => {
    const { container } = render(<CaptureKpiRibbon dump={snapshotOf([])} />);
    const toggle = screen.getByRole('button', { name: 'Capture details' });
    expect(toggle).toHaveAttribute('aria-expanded', 'false');
    expect(toggle).toHaveAttribute('aria-controls', 'capture-kpis');
    expect(container.querySelector('.kpi-ribbon')).toHaveClass('kpi-compact');
    fireEvent.click(toggle);
    expect(screen.getByRole('button', { name: 'Compact summary' })).toHaveAttribute(
      'aria-expanded',
      'true',
    );
    expect(container.querySelector('.kpi-ribbon')).not.toHaveClass('kpi-compact');
  });
});
