import { describe, expect, it } from 'vitest';

import { canvasTileAt, canvasTileIndices, canvasTilePixels } from './treemapCanvas';
import { edgeBuilder } from './testing/callGraphs';
import { layoutTreemap } from './treemapLayout';

describe('canvas tiles', () => {
  // One heavy record and a tail of tiles too thin to point at, all in the right-hand strip.
  const edge = edgeBuilder();
  const tiles = layoutTreemap([
    edge('hot', '<root>', 1_000_000),
    ...Array.from({ length: 300 }, (_, i) => edge(`cold_${i}`, '<root>', 10)),
  ]);
  const hot = tiles[0];
  const strip = tiles.slice(1);

  it('draws only the tiles too small for a button, each on at least one pixel', () => {
    const indices = canvasTileIndices(tiles);
    expect(indices).toEqual(strip.map((_, i) => i + 1));
    // A 100 x 36 image: the hot tile's area stays transparent, the strip is painted in the
    // tiles' colours (tile 8 takes the first colour again, #0369a1).
    const pixels = canvasTilePixels(tiles, indices, 100, 36);
    expect(pixels[0]).toBe(0);
    const painted = new Set(pixels.filter((p) => p !== 0));
    expect(painted.size).toBe(8);
    expect(painted.has(0xffa16903)).toBe(true);
  });

  it.each<[string, number, number, number]>([
    ['a button tile is left to its button', 10, 10, -1],
    ['outside every tile', -5, 10, -1],
  ])('%s', (_, x, y, expected) => {
    expect(canvasTileAt(tiles, x, y)).toBe(expected);
  });

  it('finds the small tile under a point', () => {
    const target = strip[150];
    expect(hot?.width).toBeGreaterThan(990);
    expect(
      target && canvasTileAt(tiles, target.x + target.width / 2, target.y + target.height / 2),
    ).toBe(151);
  });
});
