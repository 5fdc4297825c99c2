import { ArrowDown, ArrowUp, Search } from 'lucide-react';
import { useCallback, useMemo, useRef, useState } from 'react';

import type { DisplayUnit, DumpRecord } from '../../model';
import { ConceptHelp } from '../../kit/ConceptHelp';
import { conceptHelpTexts } from '../../kit/conceptHelpTexts';
import { ColumnChooser } from './ColumnChooser';
import { defaultMetricColumnIds, toggleMetricColumn, type MetricColumnId } from './metricColumns';
import {
  filterRecordIndices,
  lazily,
  metricSearchText,
  shareOfTotal,
  sortedRecordIndices,
  totalCyclesOf,
  type MetricSortKey,
  type SortDirection,
} from './metricRows';
import { MetricsRow } from './MetricsRow';
import { useRowWindow } from '../../kit/useRowWindow';

import './metricsTable.css';

interface TableColumn {
  // null for the four core columns.
  id: MetricColumnId | null;
  label: string;
  sortKey: MetricSortKey | null;
  numeric: boolean;
  width: number;
  help?: { label: string; text: string };
}

const tableColumns: readonly TableColumn[] = [
  { id: null, label: 'Function', sortKey: 'functionName', numeric: false, width: 300 },
  { id: 'caller', label: 'Caller Edge', sortKey: 'callerName', numeric: false, width: 170 },
  { id: null, label: 'Calls', sortKey: 'callCount', numeric: true, width: 100 },
  { id: null, label: 'Total', sortKey: 'totalCycles', numeric: true, width: 220 },
  { id: 'avg', label: 'Avg', sortKey: 'avgCycles', numeric: true, width: 120 },
  { id: 'min', label: 'Min', sortKey: 'minCycles', numeric: true, width: 120 },
  {
    id: null,
    label: 'Max / WCET',
    sortKey: 'maxCycles',
    numeric: true,
    width: 150,
    help: { label: 'WCET', text: conceptHelpTexts.wcet },
  },
  {
    id: 'p99',
    label: 'p99 est.',
    sortKey: 'p99Cycles',
    numeric: true,
    width: 140,
    help: { label: 'p99', text: conceptHelpTexts.percentile },
  },
  {
    id: 'jitter',
    label: 'Jitter (+Δ / est. σ)',
    sortKey: 'jitterCycles',
    numeric: true,
    width: 260,
    help: { label: 'estimated spread', text: conceptHelpTexts.welford },
  },
  {
    id: 'latency',
    label: 'Latency',
    sortKey: null,
    numeric: false,
    width: 110,
    help: { label: 'latency histogram', text: conceptHelpTexts.latency },
  },
  {
    id: 'sla',
    label: 'SLA Status',
    sortKey: null,
    numeric: false,
    width: 190,
    help: { label: 'SLA', text: conceptHelpTexts.sla },
  },
];

// Every row has this height (the style sheet fixes it), so the window can be computed.
export const metricsRowHeight = 48;

export interface MetricsTableProps {
  records: readonly DumpRecord[];
  frequency: number;
  selectedAddress: number | null;
  onSelectRecord: (record: DumpRecord) => void;
  displayUnit?: DisplayUnit;
  visibleColumns?: readonly MetricColumnId[];
}

export function MetricsTable({
  records,
  frequency,
  selectedAddress,
  onSelectRecord,
  displayUnit = 'cycles',
  visibleColumns,
}: MetricsTableProps) {
  const [filterText, setFilterText] = useState('');
  const [sortKey, setSortKey] = useState<MetricSortKey>('totalCycles');
  const [direction, setDirection] = useState<SortDirection>('desc');
  const [chosenColumns, setChosenColumns] =
    useState<readonly MetricColumnId[]>(defaultMetricColumnIds);
  const regionRef = useRef<HTMLDivElement>(null);

  // Sorted once per sort; each filter keystroke scans the sorted order, which a stable sort
  // makes the same as sorting the filtered records.
  const grandTotal = useMemo(() => totalCyclesOf(records), [records]);
  // Built when the filter box takes focus (so the first keystroke finds it ready) or at the
  // first keystroke, never just because a new snapshot came: live capture brings one a poll.
  const searchText = useMemo(() => lazily(() => metricSearchText(records)), [records]);
  const sorted = useMemo(
    () => sortedRecordIndices(records, sortKey, direction),
    [records, sortKey, direction],
  );
  const rows = useMemo(
    () => filterRecordIndices(sorted, searchText, filterText),
    [sorted, searchText, filterText],
  );

  const visible = useMemo(
    () => new Set<MetricColumnId>(visibleColumns ?? chosenColumns),
    [visibleColumns, chosenColumns],
  );
  const columns = tableColumns.filter((c) => c.id === null || visible.has(c.id));
  const { first, end } = useRowWindow(regionRef, rows.length, metricsRowHeight);

  const onSort = (key: MetricSortKey) => {
    if (key === sortKey) setDirection((d) => (d === 'desc' ? 'asc' : 'desc'));
    else {
      setSortKey(key);
      setDirection('desc');
    }
  };
  const onToggleColumn = useCallback(
    (id: MetricColumnId) => setChosenColumns((current) => toggleMetricColumn(current, id)),
    [],
  );
  const onResetColumns = useCallback(() => setChosenColumns(defaultMetricColumnIds), []);

  const empty = rows.length === 0;
  const rendered = rows.slice(first, end);

  return (
    <section className="view-panel">
      <header className="view-panel__header">
        <div>
          <h2 className="view-panel__title">Runtime Metrics &amp; Estimated Timing Spread</h2>
          <p className="view-panel__subtitle">
            Use column sort buttons to order results · Select a function to inspect timing and SLA
            budgets
          </p>
        </div>
        <div className="metrics-panel__tools">
          <label className="metrics-search">
            <Search size={14} aria-hidden="true" />
            <input
              type="text"
              aria-label="Filter metrics"
              placeholder="Filter function, caller, address, or source file..."
              value={filterText}
              onFocus={() => searchText()}
              onChange={(event) => setFilterText(event.target.value)}
            />
          </label>
          <ColumnChooser visible={visible} onToggle={onToggleColumn} onReset={onResetColumns} />
        </div>
      </header>
      <div
        ref={regionRef}
        className="metrics-scroll"
        role="region"
        aria-label="Metrics table, scroll horizontally"
        tabIndex={0}
      >
        <table
          className="metrics-table"
          aria-rowcount={(empty ? 1 : rows.length) + 1}
          style={{ width: columns.reduce((sum, c) => sum + c.width, 0) }}
        >
          <colgroup>
            {columns.map((c) => (
              <col key={c.label} style={{ width: c.width }} />
            ))}
          </colgroup>
          <thead>
            <tr aria-rowindex={1}>
              {columns.map((c) => {
                const active = c.sortKey !== null && c.sortKey === sortKey;
                return (
                  <th
                    key={c.label}
                    scope="col"
                    className={c.numeric ? 'num' : undefined}
                    aria-sort={
                      active ? (direction === 'desc' ? 'descending' : 'ascending') : undefined
                    }
                  >
                    <span className="metrics-th">
                      {c.sortKey === null ? (
                        c.label
                      ) : (
                        <button
                          type="button"
                          className="metrics-sort"
                          aria-label={`Sort by ${c.label}`}
                          onClick={() => c.sortKey && onSort(c.sortKey)}
                        >
                          {c.label}
                          {active &&
                            (direction === 'desc' ? (
                              <ArrowDown size={12} aria-hidden="true" />
                            ) : (
                              <ArrowUp size={12} aria-hidden="true" />
                            ))}
                        </button>
                      )}
                      {c.help && <ConceptHelp label={c.help.label} text={c.help.text} />}
                    </span>
                  </th>
                );
              })}
            </tr>
          </thead>
          <tbody>
            {empty ? (
              <tr aria-rowindex={2}>
                <td colSpan={columns.length} className="metrics-empty">
                  {records.length === 0
                    ? 'No metric records are available in this snapshot.'
                    : 'No functions match the current filter.'}
                </td>
              </tr>
            ) : (
              <>
                {first > 0 && (
                  <tr
                    aria-hidden="true"
                    className="metrics-spacer"
                    style={{ height: first * metricsRowHeight }}
                  >
                    <td colSpan={columns.length} />
                  </tr>
                )}
                {rendered.map((recordIndex, offset) => {
                  const record = records[recordIndex];
                  if (!record) return null;
                  return (
                    <MetricsRow
                      key={recordIndex}
                      record={record}
                      rowIndex={first + offset + 2}
                      share={shareOfTotal(record, grandTotal)}
                      selected={record.fnAddress === selectedAddress}
                      visible={visible}
                      displayUnit={displayUnit}
                      frequency={frequency}
                      onSelectRecord={onSelectRecord}
                    />
                  );
                })}
                {end < rows.length && (
                  <tr
                    aria-hidden="true"
                    className="metrics-spacer"
                    style={{ height: (rows.length - end) * metricsRowHeight }}
                  >
                    <td colSpan={columns.length} />
                  </tr>
                )}
              </>
            )}
          </tbody>
        </table>
      </div>
    </section>
  );
}
