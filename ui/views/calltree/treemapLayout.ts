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

export function layoutTreemap(records: readonly DumpRecord[]): TreemapTile[] {
  const measured = records
    .filter((r) => r.totalCycles > 0)
    .sort((a, b) => b.totalCycles - a.totalCycles);
  let total = 0;
  for (const r of measured) total += r.totalCycles;
  const tiles: TreemapTile[] = [];

  // An explicit stack instead of recursion: a long tail of tiny records splits one at a time and
  // would nest as deep as the record count. Each entry is (first, end, weight, x, y, width,
  // height); the first group is pushed last so that it comes out first.
  const pending: number[] = [
    0,
    measured.length,
    total,
    0,
    0,
    treemapPlaneWidth,
    treemapPlaneHeight,
  ];
  while (pending.length > 0) {
    const height = pending.pop() as number;
    const width = pending.pop() as number;
    const y = pending.pop() as number;
    const x = pending.pop() as number;
    const weight = pending.pop() as number;
    const end = pending.pop() as number;
    const first = pending.pop() as number;
    if (end - first === 0) continue;
    const head = measured[first] as DumpRecord;
    if (end - first === 1) {
      tiles.push({ record: head, x, y, width, height, share: (head.totalCycles / total) * 100 });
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
    const rest = weight - groupWeight;
    if (width >= height) {
      const part = width * ratio;
      pending.push(k, end, rest, x + part, y, width - part, height);
      pending.push(first, k, groupWeight, x, y, part, height);
    } else {
      const part = height * ratio;
      pending.push(k, end, rest, x, y + part, width, height - part);
      pending.push(first, k, groupWeight, x, y, width, part);
    }
  }
  return tiles;
}
