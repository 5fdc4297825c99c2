// Wiring of the view in jsdom: empty states, the header figures, the table and its pages. The
// canvas gestures are tested in Chromium.
import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import type { StreamParseResult } from '../../model';
import { streamEvents, type EventStep } from './testing/events';
import { TimelineView } from './TimelineView';

function streamOf(steps: readonly EventStep[]): StreamParseResult {
  return {
    events: streamEvents(steps),
    stats: {
      framesReceived: 9,
      framesValid: 7,
      framesCrcError: 2,
      droppedFrames: 1,
      corruptBytesSkipped: 0,
    },
  };
}

// `count` back-to-back calls on context 1.
function calls(count: number): EventStep[] {
  return Array.from({ length: count }, (_, i): EventStep[] => [
    ['ENTER', 1, i * 10, 0x100],
    ['EXIT', 1, i * 10 + 5],
  ]).flat();
}

describe('TimelineView', () => {
  it.each([
    [
      'no events',
      [],
      'No decoded timeline events are available. Load a .stream or .stfr file with timeline events.',
    ],
    [
      'events without spans',
      [
        ['SWITCH', 1, 5, 1],
        ['EPOCH', 1, 9],
      ] as EventStep[],
      'No timeline spans can be displayed from these events. Most spans require matching start and end events; some event types do not produce spans.',
    ],
  ])('shows only the header and one paragraph for %s', (_, steps, text) => {
    render(<TimelineView stream={streamOf(steps)} frequency={0} />);
    expect(screen.getByText(text)).toBeInTheDocument();
    expect(
      screen.getByText(
        `${steps.length} stream tokens decoded · Frames Valid: 7/9 · CRC Errors: 2 · Sequence Drops: 1`,
      ),
    ).toBeInTheDocument();
    expect(screen.queryByRole('button')).toBeNull();
    expect(screen.queryByRole('table')).toBeNull();
  });

  it('pages 120 spans by 50 and keeps the page within a shorter new stream', () => {
    const { rerender } = render(<TimelineView stream={streamOf(calls(120))} frequency={0} />);
    const pages = screen.getByRole('navigation', { name: 'Timeline table pages' });
    const next = within(pages).getByRole('button', { name: 'Next page' });
    expect(within(pages).getByRole('button', { name: 'Previous page' })).toBeDisabled();
    fireEvent.click(next);
    fireEvent.click(next);
    expect(pages).toHaveTextContent('Page 3 of 3 · Spans 101–120 of 120');
    expect(next).toBeDisabled();
    const table = screen.getByRole('table', {
      name: 'Decoded timeline spans and SLA breach markers',
    });
    expect(within(table).getAllByRole('row')).toHaveLength(21);

    rerender(<TimelineView stream={streamOf(calls(60))} frequency={0} />);
    expect(pages).toHaveTextContent('Page 2 of 2 · Spans 51–60 of 60');
  });

  it('writes markers as events without start, duration or depth, in the chosen unit', () => {
    render(
      <TimelineView
        stream={streamOf([
          ['ENTER', 2, 6_400, 0x100],
          ['EXIT', 2, 12_800],
          ['SLA_BREACH', 2, 64_000, 0x100],
        ])}
        frequency={64_000_000}
        displayUnit="us"
        taskNames={new Map([[2, 'Motor']])}
      />,
    );
    const rows = within(screen.getByRole('table')).getAllByRole('row').slice(1);
    expect(
      rows.map((row) =>
        within(row)
          .getAllByRole('cell')
          .map((c) => c.textContent),
      ),
    ).toEqual([
      ['Motor', 'task', '0x00000100', '100.00 µs', '200.00 µs', '100.00 µs', '0'],
      [
        'Motor',
        'SLA breach marker',
        'SLA BREACH: 0x00000100',
        'Not available',
        '1,000 µs',
        'Not available',
        'Not available',
      ],
    ]);
    const lane = screen.getByTitle('Select or copy: Motor');
    expect(lane).toHaveTextContent('TASKMotor2 spans · 11.1%');
  });
});
