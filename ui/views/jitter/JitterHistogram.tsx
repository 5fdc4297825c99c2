import { formatCycles, type DisplayUnit, type DumpRecord } from '../../model';
import { BucketBars } from './BucketBars';
import { BucketTableDisclosure } from './BucketTableDisclosure';
import {
  bucketColumns,
  emptyHistogramHint,
  estimateText,
  hasBucketSamples,
  hexAddress,
} from './jitterLayout';

export interface JitterHistogramProps {
  record: DumpRecord;
  displayUnit: DisplayUnit;
  frequency: number;
}

export function JitterHistogram({ record, displayUnit, frequency }: JitterHistogramProps) {
  const text = (cycles: number) => formatCycles(cycles, displayUnit, frequency);
  const estimate = (field: 'stddevCycles' | 'p50Cycles' | 'p99Cycles') =>
    estimateText(record, field, displayUnit, frequency);
  const pills: [string, string, boolean][] = [
    ['Min', text(record.minCycles), false],
    ['p50 estimate', estimate('p50Cycles'), false],
    ['Mean (Avg)', text(record.avgCycles), false],
    ['Approx σ', estimate('stddevCycles'), false],
    ['p99 estimate', estimate('p99Cycles'), false],
    ['Max (observed)', text(record.maxCycles), true],
  ];
  const sampled = hasBucketSamples(record);
  const columns = bucketColumns(record, displayUnit, frequency);

  return (
    <section className="view-panel jitter-histogram" aria-label="Latency histogram">
      <h2 className="view-panel__title">
        Log2 Latency Distribution: <code>{record.functionName}</code>
      </h2>
      <p className="jitter-panel__subtitle">
        Address <code>{hexAddress(record.fnAddress)}</code> · Source: {record.sourceLocation}
      </p>
      <dl className="jitter-pills">
        {pills.map(([label, value, strong]) => (
          <div key={label} className="jitter-pill">
            <dt>{label}</dt>
            <dd className={strong ? 'jitter-pill__max' : undefined}>{value}</dd>
          </div>
        ))}
      </dl>
      {sampled ? (
        <>
          <BucketBars columns={columns} />
          <BucketTableDisclosure
            columns={columns}
            summary="View jitter buckets as a table"
            regionLabel="Jitter bucket data, scroll horizontally"
            rangeHeader="Latency range"
          />
        </>
      ) : (
        <p className="jitter-hint">{emptyHistogramHint(record)}</p>
      )}
    </section>
  );
}
