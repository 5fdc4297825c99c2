// The accessible twin of the chart: every span in list order, fifty rows a page.
import { memo } from 'react';

import { formatCycles, type DisplayUnit } from '../../model';
import type { TimelineSpan } from './timelineSpans';
import { pageCountOf, pageText } from './timelineText';

interface TimelineSpanRowsProps {
  spans: readonly TimelineSpan[];
  displayUnit: DisplayUnit;
  frequency: number;
}

const notAvailable = 'Not available';

// Rebuilt only when the page, the unit or the clock change: hovering, zooming and panning
// leave these props alone.
export const TimelineSpanRows = memo(function TimelineSpanRows({
  spans,
  displayUnit,
  frequency,
}: TimelineSpanRowsProps) {
  const time = (ticks: number) => formatCycles(ticks, displayUnit, frequency);
  return (
    <tbody>
      {spans.map((span) => (
        <tr key={span.id}>
          <td>{span.laneName}</td>
          <td>{span.isSlaBreach ? 'SLA breach marker' : span.laneCategory}</td>
          <td>{span.label}</td>
          <td className="num">{span.isSlaBreach ? notAvailable : time(span.startTicks)}</td>
          <td className="num">{time(span.endTicks)}</td>
          <td className="num">{span.isSlaBreach ? notAvailable : time(span.durationTicks)}</td>
          <td className="num">{span.isSlaBreach ? notAvailable : span.depth}</td>
        </tr>
      ))}
    </tbody>
  );
});

interface TimelineTableProps {
  pageSpans: readonly TimelineSpan[];
  spanCount: number;
  page: number;
  onPageChange: (page: number) => void;
  displayUnit: DisplayUnit;
  frequency: number;
}

export function TimelineTable({
  pageSpans,
  spanCount,
  page,
  onPageChange,
  displayUnit,
  frequency,
}: TimelineTableProps) {
  const pageCount = pageCountOf(spanCount);
  return (
    <details className="timeline-table">
      <summary>Timeline data table</summary>
      <p className="muted">
        All decoded spans, in decoder order, independent of the canvas view. Unmatched events and
        event types that do not produce spans are not shown. Durations use the decoder’s values,
        which have a minimum of one cycle. SLA breaches are event markers; their canvas width does
        not represent a measured duration.
      </p>
      <div
        className="timeline-table__scroll"
        role="region"
        tabIndex={0}
        aria-label="Timeline data table, scroll horizontally"
      >
        <table>
          <caption>Decoded timeline spans and SLA breach markers</caption>
          <thead>
            <tr>
              {['Lane', 'Type', 'Name', 'Start', 'End / event time', 'Duration', 'Depth'].map(
                (column) => (
                  <th key={column} scope="col">
                    {column}
                  </th>
                ),
              )}
            </tr>
          </thead>
          <TimelineSpanRows spans={pageSpans} displayUnit={displayUnit} frequency={frequency} />
        </table>
      </div>
      <nav className="timeline-table__pages" aria-label="Timeline table pages">
        <button
          type="button"
          className="button button--small"
          disabled={page === 0}
          onClick={() => onPageChange(page - 1)}
        >
          Previous page
        </button>
        <span>{pageText(page, spanCount)}</span>
        <button
          type="button"
          className="button button--small"
          disabled={page >= pageCount - 1}
          onClick={() => onPageChange(page + 1)}
        >
          Next page
        </button>
      </nav>
    </details>
  );
}
