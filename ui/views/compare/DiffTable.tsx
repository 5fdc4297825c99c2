import { useRef } from 'react';

import { ToneBadge } from '../../kit/ToneBadge';
import { useRowWindow } from '../../kit/useRowWindow';
import { diffCells, diffColumns, type DiffCell, type DiffFormatting } from './diffCells';
import type { EdgeDiff } from './diffRecordEdges';

// Every row has this height (the style sheet fixes it), so the window can be computed.
export const diffRowHeight = 36;

function Cell({ cell, numeric }: { cell: DiffCell; numeric: boolean }) {
  if (cell.badge) {
    return (
      <td>
        <ToneBadge tone={cell.badge}>{cell.text}</ToneBadge>
      </td>
    );
  }
  const classes = [numeric ? 'num' : '', cell.tone ? `diff-cell--${cell.tone}` : ''].filter(
    Boolean,
  );
  return <td className={classes.join(' ') || undefined}>{cell.text}</td>;
}

export function DiffTable({
  diffs,
  formatting,
}: {
  diffs: readonly EdgeDiff[];
  formatting: DiffFormatting;
}) {
  const regionRef = useRef<HTMLDivElement>(null);
  const { first, end } = useRowWindow(regionRef, diffs.length, diffRowHeight);
  const span = diffColumns.length;
  return (
    <div
      ref={regionRef}
      className="diff-scroll"
      role="region"
      aria-label="Comparison table, scroll horizontally"
      tabIndex={0}
    >
      <table className="diff-table" aria-rowcount={diffs.length + 1}>
        <thead>
          <tr aria-rowindex={1}>
            {diffColumns.map((column) => (
              <th key={column.id} scope="col" className={column.numeric ? 'num' : undefined}>
                {column.label}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {first > 0 && (
            <tr aria-hidden="true" style={{ height: first * diffRowHeight }}>
              <td colSpan={span} />
            </tr>
          )}
          {diffs.slice(first, end).map((diff, offset) => (
            <tr key={diff.key} className="diff-row" aria-rowindex={first + offset + 2}>
              {diffCells(diff, formatting).map((cell, i) => (
                <Cell
                  key={diffColumns[i]?.id}
                  cell={cell}
                  numeric={diffColumns[i]?.numeric ?? false}
                />
              ))}
            </tr>
          ))}
          {end < diffs.length && (
            <tr aria-hidden="true" style={{ height: (diffs.length - end) * diffRowHeight }}>
              <td colSpan={span} />
            </tr>
          )}
        </tbody>
      </table>
    </div>
  );
}
