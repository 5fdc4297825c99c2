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

// The indices of the tiles drawn on the canvas.
export function canvasTileIndices(tiles: readonly TreemapTile[]): number[] {
  const indices: number[] = [];
  tiles.forEach((tile, index) => {
    if (!isButtonTile(tile)) indices.push(index);
  });
  return indices;
}

// "#rrggbb" as one opaque pixel of an ImageData viewed as 32-bit words (bytes R, G, B, A in
// memory: little-endian hosts read them as 0xAABBGGRR, which every browser host is).
function pixelOf(color: string): number {
  const rgb = Number.parseInt(color.slice(1), 16);
  return (0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | ((rgb >> 16) & 0xff)) >>> 0;
}

// The canvas tiles as pixels of a `widthPx` x `heightPx` image, transparent elsewhere. Written
// straight into the pixel words: tens of thousands of fillRect calls take far longer than
// touching each pixel once. Every tile covers at least one pixel so that none vanishes.
export function canvasTilePixels(
  tiles: readonly TreemapTile[],
  indices: readonly number[],
  widthPx: number,
  heightPx: number,
): Uint32Array<ArrayBuffer> {
  const pixels = new Uint32Array(widthPx * heightPx);
  const sx = widthPx / treemapPlaneWidth;
  const sy = heightPx / treemapPlaneHeight;
  for (const i of indices) {
    const t = tiles[i] as TreemapTile;
    const left = Math.min(widthPx - 1, Math.floor(t.x * sx));
    const top = Math.min(heightPx - 1, Math.floor(t.y * sy));
    const right = Math.min(widthPx, Math.max(left + 1, Math.round((t.x + t.width) * sx)));
    const bottom = Math.min(heightPx, Math.max(top + 1, Math.round((t.y + t.height) * sy)));
    const pixel = pixelOf(treemapColor(i));
    for (let y = top; y < bottom; y++) pixels.fill(pixel, y * widthPx + left, y * widthPx + right);
  }
  return pixels;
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
