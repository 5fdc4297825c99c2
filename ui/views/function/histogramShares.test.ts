import { describe, expect, it } from 'vitest';

import { metricRecord } from '../../model/testing/snapshots';
import { bucketColumns } from '../jitter/jitterLayout';
import { barShare } from './histogramShares';

describe('histogram share texts of the drawer', () => {
  // Bucket 0 holds `count`; the record has `calls` calls. Under the bar, in the tooltip, in the table.
  it.each([
    ['an occupied bucket', 3, 4, '75.0%', '75.0%', '75.0%'],
    ['an empty bucket', 0, 4, '-', '0.0%', '-'],
    ['an occupied bucket without calls', 3, 0, 'unavailable', 'unavailable', 'unavailable'],
    ['a saturated bucket', 65_535, 65_535, '100.0%', '100.0%', '100.0%'],
  ])('%s', (_, count, calls, bar, tooltip, table) => {
    const record = metricRecord({ callCount: calls, buckets: [count, 0, 0, 0, 0, 0, 0, 0] });
    const column = bucketColumns(record, 'cycles', 0)[0];
    expect(column && [barShare(column), column.share, column.tableShare]).toEqual([
      bar,
      tooltip,
      table,
    ]);
  });
});
