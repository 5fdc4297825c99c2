import { useRef } from 'react';

import type { DisplayUnit, DumpRecord } from '../../model';
import { useRowWindow } from '../../kit/useRowWindow';
import { JitterHistogram } from './JitterHistogram';
import { isSameRecord, jitterScale, shownJitterRecord } from './jitterLayout';
import { JitterRow } from './JitterRow';

import './jitterView.css';

// Every row has this height (the style sheet fixes it), so the window can be computed.
export const jitterRowHeight = 44;

export interface JitterViewProps {
  records: readonly DumpRecord[];
  selectedRecord: DumpRecord | null;
  onSelectRecord: (record: DumpRecord) => void;
  frequency: number;
  displayUnit?: DisplayUnit;
}

export function JitterView({
  records,
  selectedRecord,
  onSelectRecord,
  frequency,
  displayUnit = 'cycles',
}: JitterViewProps) {
  const regionRef = useRef<HTMLDivElement>(null);
  const { first, end } = useRowWindow(regionRef, records.length, jitterRowHeight);
  const shown = shownJitterRecord(records, selectedRecord);
  if (!shown)
    return (
      <section className="view-panel">
        <p className="jitter-hint">No metric records are available for jitter analysis.</p>
      </section>
    );
  const scale = jitterScale(records);

  return (
    <div className="jitter-view">
      <section className="view-panel jitter-spread" aria-label="Timing spread">
        <h2 className="view-panel__title">
          Timing Spread (Min / p50 estimate / Avg ± approx σ / p99 estimate / Max)
        </h2>
        <p className="jitter-panel__subtitle">
          Histogram-based statistics are estimates. Click a function row to inspect its log2 latency
          histogram.
        </p>
        <div ref={regionRef} className="jitter-rows">
          <div style={{ height: first * jitterRowHeight }} aria-hidden="true" />
          {records.slice(first, end).map((record, offset) => (
            <JitterRow
              key={first + offset}
              record={record}
              scale={scale}
              selected={isSameRecord(record, shown)}
              displayUnit={displayUnit}
              frequency={frequency}
              onSelectRecord={onSelectRecord}
            />
          ))}
          <div style={{ height: (records.length - end) * jitterRowHeight }} aria-hidden="true" />
        </div>
      </section>
      <JitterHistogram record={shown} displayUnit={displayUnit} frequency={frequency} />
    </div>
  );
}
