import { describe, expect, it } from 'vitest';

import { placeTickLabels } from './tickLabels';

// Nine grid lines from x = 210 to the plot's end, 16 px short of the canvas's right edge.
function grid(canvasWidthPx: number): number[] {
  const plot = canvasWidthPx - 210 - 16;
  return Array.from({ length: 9 }, (_, i) => 210 + (i / 8) * plot);
}

describe('tick label placement', () => {
  it.each([
    // A wide canvas: every label just right of its line, the last one pulled inside.
    { canvas: 1414, width: 60, shown: 9 },
    // The 1100 px window: the last label pulled in would touch the one before, which gives way.
    { canvas: 1034, width: 92, shown: 8 },
    // Labels wider than an interval: every other one, and the one before the end gives way.
    { canvas: 1034, width: 120, shown: 4 },
    // Only room for the two ends.
    { canvas: 420, width: 90, shown: 2 },
    // Not even that: the start alone.
    { canvas: 330, width: 90, shown: 1 },
  ])('on a $canvas px canvas with $width px labels shows $shown', ({ canvas, width, shown }) => {
    const xs = placeTickLabels(grid(canvas), Array(9).fill(width), canvas);
    const kept = xs.flatMap((x) => (x === null ? [] : [x]));
    expect(kept).toHaveLength(shown);
    // The window's start keeps its place; no label passes the right edge or touches another.
    expect(xs[0]).toBe(214);
    for (const x of kept) expect(x + width).toBeLessThanOrEqual(canvas - 4);
    kept.slice(1).forEach((x, i) => expect(x - (kept[i] ?? 0)).toBeGreaterThanOrEqual(width + 8));
    if (shown > 1) expect(xs[8]).toBe(canvas - 4 - width);
  });

  it('leaves labels that fit where they are', () => {
    expect(placeTickLabels([210, 400, 590], [40, 40, 40], 700)).toEqual([214, 404, 594]);
    expect(placeTickLabels([], [], 700)).toEqual([]);
  });
});
