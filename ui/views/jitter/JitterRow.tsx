import { memo, type KeyboardEvent } from 'react';

import { formatCycles, type DisplayUnit, type DumpRecord } from '../../model';
import { boxPlot, estimateText } from './jitterLayout';

export interface JitterRowProps {
  record: DumpRecord;
  scale: number;
  selected: boolean;
  displayUnit: DisplayUnit;
  frequency: number;
  onSelectRecord: (record: DumpRecord) => void;
}

// One caller edge on the common scale. Not a native button: the row holds block content.
// Memoised: a selection change redraws only the rows whose highlight changes.
export const JitterRow = memo(function JitterRow({
  record,
  scale,
  selected,
  displayUnit,
  frequency,
  onSelectRecord,
}: JitterRowProps) {
  const text = (cycles: number) => formatCycles(cycles, displayUnit, frequency);
  const plot = boxPlot(record, scale, displayUnit, frequency);
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    // Space would also scroll the list.
    event.preventDefault();
    onSelectRecord(record);
  };
  return (
    <div
      role="button"
      tabIndex={0}
      className={selected ? 'jitter-row jitter-row--selected' : 'jitter-row'}
      aria-pressed={selected}
      onClick={() => onSelectRecord(record)}
      onKeyDown={onKeyDown}
    >
      <span className="jitter-row__label">
        <span className="jitter-row__name">{record.functionName}</span>
        <span className="jitter-row__range">
          {text(record.minCycles)} .. {text(record.maxCycles)} · approx σ=
          {estimateText(record, 'stddevCycles', displayUnit, frequency)}
        </span>
      </span>
      <span className="jitter-track">
        <span
          className="jitter-whisker"
          style={{ left: `${plot.whisker.left}%`, width: `${plot.whisker.width}%` }}
        />
        {plot.sigma && (
          <span
            className="jitter-sigma"
            title={plot.sigma.title}
            style={{ left: `${plot.sigma.left}%`, width: `${plot.sigma.width}%` }}
          />
        )}
        {plot.p50 && (
          <span
            className="jitter-tick jitter-tick--p50"
            title={plot.p50.title}
            style={{ left: `${plot.p50.left}%` }}
          />
        )}
        {plot.p99 && (
          <span
            className="jitter-tick jitter-tick--p99"
            title={plot.p99.title}
            style={{ left: `${plot.p99.left}%` }}
          />
        )}
      </span>
    </div>
  );
});
