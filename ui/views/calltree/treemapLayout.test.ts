import { describe, expect, it } from 'vitest';

import { edgeBuilder } from './testing/callGraphs';
import { layoutTreemap, treemapColor } from './treemapLayout';

type Box = [name: string, x: number, y: number, width: number, height: number];

function boxes(cycles: number[]): Box[] {
  const edge = edgeBuilder();
  return layoutTreemap(cycles.map((c, i) => edge(`f${i}`, '<root>', c))).map((t) => [
    t.record.functionName,
    +t.x.toFixed(6),
    +t.y.toFixed(6),
    +t.width.toFixed(6),
    +t.height.toFixed(6),
  ]);
}

describe('layoutTreemap', () => {
  it.each<[string, number[], Box[]]>([
    ['one record takes the whole plane', [7], [['f0', 0, 0, 1000, 360]]],
    [
      'two records split the wider side',
      [60, 40],
      [
        ['f0', 0, 0, 600, 360],
        ['f1', 600, 0, 400, 360],
      ],
    ],
    [
      'the first group stops when adding one would not bring it closer to half',
      [50, 30, 20],
      [
        ['f0', 0, 0, 500, 360],
        ['f1', 500, 0, 300, 360],
        ['f2', 800, 0, 200, 360],
      ],
    ],
    [
      'a part higher than wide splits top and bottom; heaviest first, unmeasured left out',
      [10, 0, 10, 80],
      [
        ['f3', 0, 0, 800, 360],
        ['f0', 800, 0, 200, 180],
        ['f2', 800, 180, 200, 180],
      ],
    ],
    [
      'the group grows while it comes closer to half the weight',
      [30, 25, 25, 20],
      [
        ['f0', 0, 0, 300, 360],
        ['f1', 300, 0, 250, 360],
        ['f2', 550, 0, 250, 360],
        ['f3', 800, 0, 200, 360],
      ],
    ],
    ['nothing measured gives no tiles', [0, 0], []],
  ])('%s', (_, cycles, expected) => {
    expect(boxes(cycles)).toEqual(expected);
  });

  it('gives shares of the tiled total and tiles a long tail without deep recursion', () => {
    const edge = edgeBuilder();
    const records = Array.from({ length: 50_000 }, (_, i) => edge(`f${i}`, '<root>', 2 ** -i + 1));
    const tiles = layoutTreemap(records);
    expect(tiles).toHaveLength(50_000);
    const area = tiles.reduce((sum, t) => sum + t.width * t.height, 0);
    expect(area).toBeCloseTo(360_000, 3);
    expect(tiles.reduce((sum, t) => sum + t.share, 0)).toBeCloseTo(100, 6);
  });

  it('cycles through eight colours', () => {
    expect([0, 7, 8, 9].map(treemapColor)).toEqual(['#0369a1', '#047857', '#0369a1', '#4f46e5']);
  });
});
