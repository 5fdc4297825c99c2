import { useLayoutEffect, useRef } from 'react';

import type { DisplayUnit, DumpRecord } from '../../model';
import { useRowWindow } from '../../kit/useRowWindow';
import { CallTreeRow } from './CallTreeRow';
import {
  edgeKey,
  emphasisOf,
  type CallTreeRow as Row,
  type EmphasisRule,
  type RecordIndex,
} from './callTreeRows';

const columns: readonly { label: string; width: number; numeric: boolean }[] = [
  { label: 'Call Hierarchy (Function & Address)', width: 420, numeric: false },
  { label: 'Calls', width: 100, numeric: true },
  { label: 'Inclusive', width: 150, numeric: true },
  { label: 'Self', width: 150, numeric: true },
  { label: 'Max / WCET', width: 150, numeric: true },
  { label: 'Jitter (+Δ / est. σ)', width: 270, numeric: true },
  { label: 'Inclusive Share', width: 170, numeric: false },
];
const tableWidth = columns.reduce((sum, c) => sum + c.width, 0);

// Every row has this height (the style sheet fixes it), so the window can be computed.
export const callTreeRowHeight = 40;

export interface CallTreeTableProps {
  rows: readonly Row[];
  expanded: ReadonlySet<string>;
  rule: EmphasisRule;
  index: RecordIndex;
  displayUnit: DisplayUnit;
  frequency: number;
  // Bumped by each inspection: the first selected row is then scrolled into view.
  scrollRequest: number;
  onToggle: (id: string) => void;
  onHover: (fnAddress: number | null) => void;
  onInspect: (record: DumpRecord) => void;
}

// Brings row `index` into view at the nearest edge, smoothly. A row outside the rendered window
// has no element yet: the region first jumps to it, and the caller tries again after the window
// follows.
function scrollRowIntoView(region: HTMLElement, index: number): boolean {
  const row = region.querySelector(`[data-row-index="${index}"]`);
  if (row) {
    row.scrollIntoView({ block: 'nearest', behavior: 'smooth' });
    return true;
  }
  const header = region.querySelector('thead')?.getBoundingClientRect().height ?? 0;
  const top = header + index * callTreeRowHeight;
  const bottom = top + callTreeRowHeight;
  region.scrollTop =
    top < region.scrollTop + header ? top - header : Math.max(0, bottom - region.clientHeight);
  return false;
}

export function CallTreeTable({
  rows,
  expanded,
  rule,
  index,
  displayUnit,
  frequency,
  scrollRequest,
  onToggle,
  onHover,
  onInspect,
}: CallTreeTableProps) {
  const regionRef = useRef<HTMLDivElement>(null);
  const { first, end } = useRowWindow(regionRef, rows.length, callTreeRowHeight);
  // The request last taken up, and the row still to be scrolled to across the renders that bring
  // it into the window.
  const takenRequest = useRef(0);
  const pendingScroll = useRef(-1);
  useLayoutEffect(() => {
    const region = regionRef.current;
    if (!region) return;
    if (scrollRequest !== takenRequest.current) {
      takenRequest.current = scrollRequest;
      pendingScroll.current = rows.findIndex(
        (r) => emphasisOf(r.node.fnAddress, r.node.callerSite, rule) === 'selected',
      );
    }
    if (pendingScroll.current >= 0 && scrollRowIntoView(region, pendingScroll.current))
      pendingScroll.current = -1;
  });

  return (
    <div
      ref={regionRef}
      className="calltree-scroll"
      role="region"
      aria-label="Call tree table, scroll horizontally"
      tabIndex={0}
    >
      <table
        className="calltree-table"
        aria-rowcount={rows.length + 1}
        style={{ width: tableWidth }}
      >
        <colgroup>
          {columns.map((c) => (
            <col key={c.label} style={{ width: c.width }} />
          ))}
        </colgroup>
        <thead>
          <tr aria-rowindex={1}>
            {columns.map((c) => (
              <th key={c.label} scope="col" className={c.numeric ? 'num' : undefined}>
                {c.label}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {first > 0 && <tr aria-hidden="true" style={{ height: first * callTreeRowHeight }} />}
          {rows.slice(first, end).map((row, i) => {
            const { node } = row;
            return (
              <CallTreeRow
                key={row.key}
                node={node}
                level={row.level}
                rowIndex={first + i + 2}
                expanded={expanded.has(node.id)}
                emphasis={emphasisOf(node.fnAddress, node.callerSite, rule)}
                record={index.byEdge.get(edgeKey(node.fnAddress, node.callerSite)) ?? null}
                displayUnit={displayUnit}
                frequency={frequency}
                onToggle={onToggle}
                onHover={onHover}
                onInspect={onInspect}
              />
            );
          })}
          {end < rows.length && (
            <tr aria-hidden="true" style={{ height: (rows.length - end) * callTreeRowHeight }} />
          )}
        </tbody>
      </table>
    </div>
  );
}
