import type { BucketColumn } from './jitterLayout';

import './bucketChart.css';

export interface BucketBarsProps {
  columns: readonly BucketColumn[];
  // The share printed under a bar; the tooltip always gives the column's own share.
  shareText?: (column: BucketColumn) => string;
  className?: string;
}

// A range label with a break opportunity after its "..", the one place it may wrap.
function BucketLabel({ label }: { label: string }) {
  const cut = label.indexOf('..');
  if (cut < 0) return label;
  return (
    <>
      {label.slice(0, cut + 2)}
      <wbr />
      {label.slice(cut + 2)}
    </>
  );
}

// The eight histogram columns as bars. Hidden from assistive technology: a table beside it holds
// the same figures.
export function BucketBars({
  columns,
  shareText = (column) => column.share,
  className = 'jitter-bars',
}: BucketBarsProps) {
  return (
    <div className={className} aria-hidden="true">
      {columns.map((c) => (
        <div
          key={c.label}
          className="jitter-bar"
          title={`${c.label}: ${c.count.toLocaleString()} calls (${c.share})`}
        >
          <span className="jitter-bar__count">{c.count > 0 ? c.count.toLocaleString() : ''}</span>
          <span className="jitter-bar__slot">
            <span
              className={
                c.count > 0 ? 'jitter-bar__fill' : 'jitter-bar__fill jitter-bar__fill--empty'
              }
              style={{ height: `${c.heightPercent}%` }}
            />
          </span>
          <span className="jitter-bar__label">
            <BucketLabel label={c.label} />
          </span>
          <span className="jitter-bar__share">{shareText(c)}</span>
        </div>
      ))}
    </div>
  );
}
