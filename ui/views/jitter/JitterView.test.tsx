import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import type { DumpRecord } from '../../model';
import { metricRecord } from '../../model/testing/snapshots';
import { JitterView } from './JitterView';

const sampled = metricRecord({ fnAddress: 0x100, functionName: 'sampled' });
const idle = metricRecord({
  fnAddress: 0x200,
  functionName: 'idle',
  callCount: 0,
  buckets: [0, 0, 0, 0, 0, 0, 0, 0],
});

function view(records: readonly DumpRecord[], selectedRecord: DumpRecord | null = null) {
  const onSelectRecord = vi.fn();
  render(
    <JitterView
      records={records}
      selectedRecord={selectedRecord}
      onSelectRecord={onSelectRecord}
      frequency={0}
    />,
  );
  return onSelectRecord;
}

const row = (name: string) => screen.getByRole('button', { name: new RegExp(`^${name}`) });
const histogram = () => within(screen.getByRole('region', { name: 'Latency histogram' }));

describe('JitterView', () => {
  it('shows the first record when none is selected and selects rows by click, Enter and Space', () => {
    const onSelectRecord = view([sampled, idle]);
    expect(row('sampled')).toHaveAttribute('aria-pressed', 'true');
    expect(row('idle')).toHaveAttribute('aria-pressed', 'false');
    expect(histogram().getByText('sampled')).toBeInTheDocument();
    expect(histogram().getByText('0x00000100')).toBeInTheDocument();

    fireEvent.click(row('idle'));
    fireEvent.keyDown(row('idle'), { key: 'Enter' });
    fireEvent.keyDown(row('sampled'), { key: ' ' });
    fireEvent.keyDown(row('sampled'), { key: 'a' });
    expect(onSelectRecord.mock.calls).toEqual([[idle], [idle], [sampled]]);
  });

  it('shows the histogram of the selected record with its table', () => {
    view([sampled, idle], sampled);
    expect(histogram().getByTitle('64..255c: 10 calls (100.0%)')).toBeInTheDocument();
    const table = within(
      histogram().getByRole('region', { name: 'Jitter bucket data, scroll horizontally' }),
    );
    expect(table.getAllByRole('row')).toHaveLength(9);
    expect(table.getByRole('rowheader', { name: '64..255c' }).closest('tr')).toHaveTextContent(
      '10100.0%',
    );
  });

  it('replaces the histogram of a record without calls by a hint', () => {
    view([sampled, idle], idle);
    expect(row('idle')).toHaveAttribute('aria-pressed', 'true');
    expect(row('idle').querySelector('.jitter-sigma, .jitter-tick')).toBeNull();
    expect(histogram().getByText('No calls were recorded for this function.')).toBeInTheDocument();
    expect(histogram().queryByText('View jitter buckets as a table')).toBeNull();
    expect(histogram().getAllByText('unavailable')).toHaveLength(3);
  });

  it('renders only a window of a long snapshot', () => {
    const records = Array.from({ length: 65535 }, (_, i) =>
      metricRecord({ fnAddress: i, functionName: `fn${i}` }),
    );
    view(records);
    const rendered = within(screen.getByRole('region', { name: 'Timing spread' })).getAllByRole(
      'button',
    );
    expect(rendered.length).toBeGreaterThan(10);
    expect(rendered.length).toBeLessThan(100);
  });

  it('says so when there are no records', () => {
    view([]);
    expect(
      screen.getByText('No metric records are available for jitter analysis.'),
    ).toBeInTheDocument();
  });
});
