import type { BucketColumn } from './jitterLayout';

import './bucketChart.css';

export interface BucketTableDisclosureProps {
  columns: readonly BucketColumn[];
  summary: string;
  // The scrolling region's name; it ends in ", scroll horizontally".
  regionLabel: string;
  rangeHeader: string;
}

// The histogram's figures as a table, collapsed until asked for.
export function BucketTableDisclosure({
  columns,
  summary,
  regionLabel,
  rangeHeader,
}: BucketTableDisclosureProps) {
  return (
    <details className="jitter-details">
      <summary>{summary}</summary>
      <div className="jitter-details__scroll" role="region" aria-label={regionLabel} tabIndex={0}>
        <table className="jitter-bucket-table">
          <thead>
            <tr>
              <th scope="col">{rangeHeader}</th>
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
  );
}
