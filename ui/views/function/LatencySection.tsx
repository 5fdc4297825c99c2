import { Zap } from 'lucide-react';

import type { DisplayUnit, DumpRecord } from '../../model';
import { BucketBars } from '../jitter/BucketBars';
import { BucketTableDisclosure } from '../jitter/BucketTableDisclosure';
import { bucketColumns, emptyHistogramHint, hasBucketSamples } from '../jitter/jitterLayout';
import { barShare } from './histogramShares';
import { Icon } from './Icon';

export interface LatencySectionProps {
  record: DumpRecord;
  frequency: number;
  displayUnit: DisplayUnit;
}

export function LatencySection({ record, frequency, displayUnit }: LatencySectionProps) {
  const columns = bucketColumns(record, displayUnit, frequency);
  return (
    <section className="fn-drawer__section">
      <h3 className="fn-drawer__section-title">
        <Icon icon={Zap} size={14} /> Log2 Latency Distribution (Bucketed Execution)
      </h3>
      {hasBucketSamples(record) ? (
        <>
          <BucketBars columns={columns} shareText={barShare} className="jitter-bars fn-bars" />
          <BucketTableDisclosure
            columns={columns}
            summary="View latency distribution as a table"
            regionLabel="Latency distribution table, scroll horizontally"
            rangeHeader="Bucket range"
          />
        </>
      ) : (
        <p className="fn-drawer__note">{emptyHistogramHint(record)}</p>
      )}
    </section>
  );
}
