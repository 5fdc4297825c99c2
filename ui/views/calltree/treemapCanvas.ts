// Tiles too small to point at are drawn on one canvas instead of one button each: a snapshot of
// tens of thousands of edges would otherwise put as many buttons in the page. Their records stay
// reachable by the call-tree table (the treemap's accessible equivalent) and by pointer through
// hit-testing the same tile list.
import {
  treemapColor,
  treemapPlaneHeight,
  treemapPlaneWidth,
  type TreemapTile,
} from './treemapLayout';

// Plane units (about pixels at the usual width) a tile needs on both sides to become a button.
export const minButtonTileSize = 4;

export function isButtonTile(tile: TreemapTile): boolean {
  return tile.width >= minButtonTileSize && tile.height >= minButtonTileSize;
}

// Indices into the tile list of the canvas-drawn tiles, grouped by colour so each colour is one
// path and one fill.
export function canvasTilesByColor(tiles: readonly TreemapTile[]): Map<string, number[]> {
  const groups = new Map<string, number[]>();
  tiles.forEach((tile, index) => {
    if (isButtonTile(tile)) return;
    const color = treemapColor(index);
    let group = groups.get(color);
    if (!group) groups.set(color, (group = []));
    group.push(index);
  });
  return groups;
}

// Draws the canvas tiles onto a canvas whose backing store is `widthPx` x `heightPx`. Assumes a
// cleared canvas; tiles of every size are drawn at least one device pixel wide so that none
// vanishes.
export function drawCanvasTiles(
  context: CanvasRenderingContext2D,
  tiles: readonly TreemapTile[],
  groups: ReadonlyMap<string, readonly number[]>,
  widthPx: number,
  heightPx: number,
): void {
  const sx = widthPx / treemapPlaneWidth;
  const sy = heightPx / treemapPlaneHeight;
  for (const [color, indices] of groups) {
    context.beginPath();
    for (const i of indices) {
      const t = tiles[i] as TreemapTile;
      context.rect(t.x * sx, t.y * sy, Math.max(1, t.width * sx), Math.max(1, t.height * sy));
    }
    context.fillStyle = color;
    context.fill();
  }
}

// The index of the canvas tile under a plane point, or -1. Button tiles are left to their buttons.
export function canvasTileAt(tiles: readonly TreemapTile[], x: number, y: number): number {
  for (let i = 0; i < tiles.length; i++) {
    const t = tiles[i] as TreemapTile;
    if (x >= t.x && x < t.x + t.width && y >= t.y && y < t.y + t.height)
      return isButtonTile(t) ? -1 : i;
  }
  return -1;
}
