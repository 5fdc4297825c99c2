// The canvas colours of each theme; bars take their span's own colour in both.
export interface TimelineColors {
  readonly background: string;
  readonly header: string;
  readonly grid: string;
  readonly tickLabel: string;
  readonly laneEven: string;
  readonly laneOdd: string;
  readonly gutter: string;
  readonly hoveredLane: string;
  readonly selectionBand: string;
  readonly selectionBox: string;
}

export type TimelineTheme = 'dark' | 'light';

export const timelineColors: Readonly<Record<TimelineTheme, TimelineColors>> = {
  light: {
    background: '#f1f5f9',
    header: '#e2e8f0',
    grid: '#cbd5e1',
    tickLabel: '#475569',
    laneEven: '#ffffff',
    laneOdd: '#f8fafc',
    gutter: '#e2e8f0',
    hoveredLane: 'rgba(56, 189, 248, 0.08)',
    selectionBand: 'rgba(56, 189, 248, 0.22)',
    selectionBox: 'rgba(15, 23, 42, 0.85)',
  },
  dark: {
    background: '#0b1120',
    header: '#111827',
    grid: '#1e293b',
    tickLabel: '#94a3b8',
    laneEven: '#0f172a',
    laneOdd: '#0b1120',
    gutter: '#111827',
    hoveredLane: 'rgba(56, 189, 248, 0.12)',
    selectionBand: 'rgba(56, 189, 248, 0.28)',
    selectionBox: 'rgba(15, 23, 42, 0.9)',
  },
};

export const markerOutline = '#fecaca';
export const spanLabelColor = '#090d16';
export const selectionAccent = '#38bdf8';
