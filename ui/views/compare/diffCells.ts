// The comparison table's columns and the text of each cell, prepared apart from drawing so that
// exports can take the same rows. Cells are built per row on demand: a 65,535-edge comparison
// formats only the rows in view.
import type { BadgeTone } from '../../kit/badgeTone';
import { formatCycles, type DisplayUnit } from '../../model';
import type { EdgeDiff, EdgeStatus } from './diffRecordEdges';

export type DiffColumnId =
  | 'status'
  | 'function'
  | 'caller'
  | 'baseTotal'
  | 'currTotal'
  | 'deltaTotal'
  | 'pctTotal'
  | 'baseAvg'
  | 'currAvg'
  | 'deltaAvg'
  | 'pctAvg'
  | 'baseMax'
  | 'currMax'
  | 'deltaMax'
  | 'pctMax';

export interface DiffColumn {
  id: DiffColumnId;
  label: string;
  numeric: boolean;
}

export const diffColumns: readonly DiffColumn[] = [
  { id: 'status', label: 'Status', numeric: false },
  { id: 'function', label: 'Function', numeric: false },
  { id: 'caller', label: 'Caller Edge', numeric: false },
  { id: 'baseTotal', label: 'Base Total (workload)', numeric: true },
  { id: 'currTotal', label: 'Curr Total (workload)', numeric: true },
  { id: 'deltaTotal', label: 'Δ Total (workload)', numeric: true },
  { id: 'pctTotal', label: '% Total (workload)', numeric: true },
  { id: 'baseAvg', label: 'Base Avg', numeric: true },
  { id: 'currAvg', label: 'Curr Avg', numeric: true },
  { id: 'deltaAvg', label: 'Δ Avg', numeric: true },
  { id: 'pctAvg', label: '% Avg', numeric: true },
  { id: 'baseMax', label: 'Base Max', numeric: true },
  { id: 'currMax', label: 'Curr Max', numeric: true },
  { id: 'deltaMax', label: 'Δ Max (observed)', numeric: true },
  { id: 'pctMax', label: '% Max', numeric: true },
];

// "up" is an increase (red), "down" a decrease (green).
export type CellTone = 'up' | 'down' | null;

// A cell with a badge shows its text as a badge of that tone.
export interface DiffCell {
  text: string;
  tone: CellTone;
  badge?: BadgeTone;
}

export const statusBadgeTone: ReadonlyMap<EdgeStatus, BadgeTone> = new Map([
  ['IMPROVED', 'ok'],
  ['REGRESSED', 'danger'],
  ['NEW', 'info'],
  ['REMOVED', 'neutral'],
  ['UNCHANGED', 'neutral'],
]);

// Each side reads at its own clock; differences only at a clock both share, else in cycles.
export interface DiffFormatting {
  unit: DisplayUnit;
  baseFrequency: number;
  currentFrequency: number;
}

export function deltaFrequency({ baseFrequency, currentFrequency }: DiffFormatting): number {
  return baseFrequency === currentFrequency ? currentFrequency : 0;
}

function toneOf(shown: number): CellTone {
  if (shown > 0) return 'up';
  return shown < 0 ? 'down' : null;
}

// The sign and colour follow the value as shown: a change that rounds to nothing reads as
// "+0 c" in no colour, never as a negative zero.
export function deltaCell(cycles: number, unit: DisplayUnit, frequency: number): DiffCell {
  const shown = Math.round(cycles) + 0;
  const text = formatCycles(shown, unit, frequency);
  return { text: shown >= 0 ? `+${text}` : text, tone: toneOf(shown) };
}

export function percentCell(percent: number): DiffCell {
  const shown = Number(percent.toFixed(2)) + 0;
  const text = `${Math.abs(shown).toFixed(2)}%`;
  return { text: shown >= 0 ? `+${text}` : `-${text}`, tone: toneOf(shown) };
}

export function diffCells(diff: EdgeDiff, formatting: DiffFormatting): DiffCell[] {
  const { unit, baseFrequency, currentFrequency } = formatting;
  const common = deltaFrequency(formatting);
  const plain = (text: string): DiffCell => ({ text, tone: null });
  const base = (cycles: number) => plain(formatCycles(cycles, unit, baseFrequency));
  const curr = (cycles: number) => plain(formatCycles(cycles, unit, currentFrequency));
  const delta = (cycles: number) => deltaCell(cycles, unit, common);
  return [
    { text: diff.status, tone: null, badge: statusBadgeTone.get(diff.status) ?? 'neutral' },
    plain(diff.functionName),
    { text: diff.callerName, tone: null, badge: 'neutral' },
    base(diff.baseTotalCycles),
    curr(diff.currTotalCycles),
    delta(diff.deltaTotalCycles),
    percentCell(diff.pctTotalCycles),
    base(diff.baseAvgCycles),
    curr(diff.currAvgCycles),
    delta(diff.deltaAvgCycles),
    percentCell(diff.pctAvgCycles),
    base(diff.baseMaxCycles),
    curr(diff.currMaxCycles),
    delta(diff.deltaMaxCycles),
    percentCell(diff.pctMaxCycles),
  ];
}
