// Records' self cycles as tiles of a 1000 x 360 plane, by a two-way split at half weight: the
// heaviest records form a first group until adding one more would move it away from half the
// weight, the group takes its share of the longer side, and both parts are split again.
import type { DumpRecord } from '../../model';

export interface TreemapTile {
  record: DumpRecord;
  x: number;
  y: number;
  width: number;
  height: number;
  // Percent of the cycles of all tiled records.
  share: number;
}

export const treemapPlaneWidth = 1000;
export const treemapPlaneHeight = 360;

// Used in turn by tile index, cycling after eight.
export const treemapColors: readonly string[] = [
  '#0369a1',
  '#4f46e5',
  '#0f766e',
  '#92400e',
  '#7c3aed',
  '#db2777',
  '#2563eb',
  '#047857',
];

export function treemapColor(index: number): string {
  return treemapColors[index % treemapColors.length] as string;
}

interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export function layoutTreemap(records: readonly DumpRecord[]): TreemapTile[] {
  const measured = records
    .filter((r) => r.totalCycles > 0)
    .sort((a, b) => b.totalCycles - a.totalCycles);
  let total = 0;
  for (const r of measured) total += r.totalCycles;
  const tiles: TreemapTile[] = [];

  // An explicit stack instead of recursion: a long tail of tiny records splits one at a time and
  // would nest as deep as the record count. The first group is pushed last so it comes out first.
  const pending: { first: number; end: number; weight: number; rect: Rect }[] = [
    {
      first: 0,
      end: measured.length,
      weight: total,
      rect: { x: 0, y: 0, width: treemapPlaneWidth, height: treemapPlaneHeight },
    },
  ];
  while (pending.length > 0) {
    const { first, end, weight, rect } = pending.pop() as (typeof pending)[number];
    if (end - first === 0) continue;
    const head = measured[first] as DumpRecord;
    if (end - first === 1) {
      tiles.push({ record: head, ...rect, share: (head.totalCycles / total) * 100 });
      continue;
    }
    const half = weight / 2;
    let k = first + 1;
    let groupWeight = head.totalCycles;
    while (k < end - 1) {
      const grown = groupWeight + (measured[k] as DumpRecord).totalCycles;
      if (Math.abs(grown - half) >= Math.abs(groupWeight - half)) break;
      groupWeight = grown;
      k++;
    }
    const ratio = groupWeight / weight;
    let group: Rect;
    let rest: Rect;
    if (rect.width >= rect.height) {
      const width = rect.width * ratio;
      group = { ...rect, width };
      rest = { ...rect, x: rect.x + width, width: rect.width - width };
    } else {
      const height = rect.height * ratio;
      group = { ...rect, height };
      rest = { ...rect, y: rect.y + height, height: rect.height - height };
    }
    pending.push({ first: k, end, weight: weight - groupWeight, rect: rest });
    pending.push({ first, end: k, weight: groupWeight, rect: group });
  }
  return tiles;
}
