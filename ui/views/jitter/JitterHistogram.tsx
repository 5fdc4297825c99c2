import { formatCycles, type DisplayUnit, type DumpRecord } from '../../model';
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
    <section className="jitter-panel jitter-histogram" aria-label="Latency histogram">
      <h2 className="jitter-panel__title">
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
          <div className="jitter-bars">
            {columns.map((c) => (
              <div
                key={c.label}
                className="jitter-bar"
                title={`${c.label}: ${c.count.toLocaleString()} calls (${c.share})`}
              >
                <span className="jitter-bar__count">
                  {c.count > 0 ? c.count.toLocaleString() : ''}
                </span>
                <span className="jitter-bar__slot">
                  <span
                    className={
                      c.count > 0 ? 'jitter-bar__fill' : 'jitter-bar__fill jitter-bar__fill--empty'
                    }
                    style={{ height: `${c.heightPercent}%` }}
                  />
                </span>
                <span className="jitter-bar__label">{c.label}</span>
                <span className="jitter-bar__share">{c.share}</span>
              </div>
            ))}
          </div>
          <details className="jitter-details">
            <summary>View jitter buckets as a table</summary>
            <div
              className="jitter-details__scroll"
              role="region"
              aria-label="Jitter bucket data, scroll horizontally"
              tabIndex={0}
            >
              <table className="jitter-bucket-table">
                <thead>
                  <tr>
                    <th scope="col">Latency range</th>
                    <th scope="col">Calls</th>
                    <th scope="col">Share</th>
                  </tr>
                </thead>
                <tbody>
                  {columns.map((c) => (
                    <tr key={c.label}>
                      <th scope="row">{c.label}</th>
                      <td>{c.count.toLocaleString()}</td>
                      <td>{c.tableShare}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </div>
          </details>
        </>
      ) : (
        <p className="jitter-hint">{emptyHistogramHint(record)}</p>
      )}
    </section>
  );
}
