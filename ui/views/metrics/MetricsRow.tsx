import { memo, type MouseEvent } from 'react';

import { ToneBadge } from '../../kit/ToneBadge';
import { formatCycles, type DisplayUnit, type DumpRecord } from '../../model';
import { addressName } from '../../model/profLayout';
import { budgetBadge, sparklineBars } from './metricCells';
import type { MetricColumnId } from './metricColumns';
import { formatEstimate } from './estimates';

export interface MetricsRowProps {
  record: DumpRecord;
  rowIndex: number;
  share: number;
  selected: boolean;
  visible: ReadonlySet<MetricColumnId>;
  displayUnit: DisplayUnit;
  frequency: number;
  onSelectRecord: (record: DumpRecord) => void;
}

function Sparkline({ buckets }: { buckets: readonly number[] }) {
  return (
    <div className="metrics-sparkline" title={`Buckets: [${buckets.join(', ')}]`}>
      {sparklineBars(buckets).map((bar, b) => (
        <span
          key={b}
          className={bar.active ? 'metrics-spark metrics-spark--active' : 'metrics-spark'}
          style={{ height: `${bar.heightPercent}%` }}
        />
      ))}
    </div>
  );
}

// One caller edge. Memoised: a selection change redraws only the rows whose highlight changes.
export const MetricsRow = memo(function MetricsRow({
  record,
  rowIndex,
  share,
  selected,
  visible,
  displayUnit,
  frequency,
  onSelectRecord,
}: MetricsRowProps) {
  const cycles = (value: number) => formatCycles(value, displayUnit, frequency);
  const demangled = record.demangledName;
  const onNameClick = (event: MouseEvent) => {
    // The row would select the record a second time.
    event.stopPropagation();
    onSelectRecord(record);
  };
  const badge = visible.has('sla') ? budgetBadge(record, displayUnit, frequency) : null;

  return (
    <tr
      aria-rowindex={rowIndex}
      className={selected ? 'metrics-row metrics-row--selected' : 'metrics-row'}
      onClick={() => onSelectRecord(record)}
    >
      <td className="metrics-function">
        <button
          type="button"
          className="metrics-name"
          aria-label={`Inspect ${record.functionName}, caller ${record.callerName}`}
          title={demangled || undefined}
          onClick={onNameClick}
        >
          {record.functionName}
        </button>
        <div className="metrics-meta">
          {demangled && demangled !== record.functionName ? `${demangled} · ` : ''}
          <code>{addressName(record.fnAddress)}</code>
          {` · ${record.sourceLocation}`}
        </div>
      </td>
      {visible.has('caller') && (
        <td>
          <span className="metrics-caller">{record.callerName}</span>
        </td>
      )}
      <td className="num">{record.callCount.toLocaleString()}</td>
      <td className="num">
        <div className="metrics-total">
          <span>{cycles(record.totalCycles)}</span>
          <span className="metrics-share" aria-hidden="true">
            <span className="metrics-share__fill" style={{ width: `${Math.min(100, share)}%` }} />
          </span>
          <span className="metrics-share__text">{`${share.toFixed(1)}%`}</span>
        </div>
      </td>
      {visible.has('avg') && <td className="num">{cycles(record.avgCycles)}</td>}
      {visible.has('min') && <td className="num">{cycles(record.minCycles)}</td>}
      <td className="num metrics-max">{cycles(record.maxCycles)}</td>
      {visible.has('p99') && (
        <td className="num">{formatEstimate(record, 'p99Cycles', displayUnit, frequency)}</td>
      )}
      {visible.has('jitter') && (
        <td className="num">
          <span className="metrics-jitter">+{cycles(record.jitterCycles)}</span>{' '}
          <span className="metrics-sigma">
            σ est. {formatEstimate(record, 'stddevCycles', displayUnit, frequency)}
          </span>
        </td>
      )}
      {visible.has('latency') && (
        <td>
          <Sparkline buckets={record.buckets} />
        </td>
      )}
      {badge && (
        <td>
          <ToneBadge tone={badge.tone}>{badge.text}</ToneBadge>
        </td>
      )}
    </tr>
  );
});
