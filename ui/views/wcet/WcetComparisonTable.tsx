import type { BadgeTone } from '../../kit/badgeTone';
import { ToneBadge } from '../../kit/ToneBadge';
import { formatCycles, type DisplayUnit } from '../../model';
import type { WcetRow } from './compareWithStaticEstimates';

function statusTone(row: WcetRow): BadgeTone {
  if (row.severity === 'MARGINAL') return 'warn';
  if (row.status === 'EXCEEDS ESTIMATE' || row.status === 'BUILD MISMATCH') return 'danger';
  return 'neutral';
}

function cyclesOrNa(value: number | null, unit: DisplayUnit, frequency: number): string {
  return value === null ? 'N/A' : formatCycles(value, unit, frequency);
}

function SeverityCell({
  row,
  unit,
  frequency,
}: {
  row: WcetRow;
  unit: DisplayUnit;
  frequency: number;
}) {
  if (row.severity === null) return <>N/A</>;
  if (row.severity === 'NONE') return <>None</>;
  const overrun = formatCycles(row.overrun ?? 0, unit, frequency);
  return row.severity === 'MARGINAL' ? (
    <ToneBadge tone="warn">{`MARGINAL +${overrun}`}</ToneBadge>
  ) : (
    <ToneBadge tone="danger">{`CRITICAL +${overrun}`}</ToneBadge>
  );
}

const columns = [
  'Function (exact symbol)',
  'Status',
  'Measured max (cycles)',
  'Static estimate (cycles)',
  'Headroom (cycles)',
  'Headroom (%)',
  'Severity',
];

export interface WcetComparisonTableProps {
  rows: readonly WcetRow[];
  // The capture clock; the estimate column uses the analysis clock.
  frequency?: number;
  analysisFrequency?: number;
  displayUnit?: DisplayUnit;
  // The scrolling region's name; it ends in ", scroll horizontally".
  regionLabel?: string;
}

export function WcetComparisonTable({
  rows,
  frequency = 0,
  analysisFrequency = 0,
  displayUnit = 'cycles',
  regionLabel = 'Static estimate comparison, scroll horizontally',
}: WcetComparisonTableProps) {
  return (
    <div className="wcet-table-scroll" role="region" tabIndex={0} aria-label={regionLabel}>
      <table className="wcet-table">
        <thead>
          <tr>
            {columns.map((column) => (
              <th key={column} scope="col">
                {column}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map((row) => (
            <tr key={row.functionName}>
              <td className="wcet-table__name">{row.functionName}</td>
              <td>
                <ToneBadge tone={statusTone(row)}>{row.status}</ToneBadge>
              </td>
              <td className="num">{cyclesOrNa(row.measured, displayUnit, frequency)}</td>
              <td className="num">{cyclesOrNa(row.estimate, displayUnit, analysisFrequency)}</td>
              <td className="num">{cyclesOrNa(row.headroom, displayUnit, frequency)}</td>
              <td className="num">{row.percent === null ? 'N/A' : `${row.percent.toFixed(2)}%`}</td>
              <td>
                <SeverityCell row={row} unit={displayUnit} frequency={frequency} />
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
