// Where the tick labels go along the header band. Each label starts just right of its grid
// line, but the last grid line sits a few pixels from the canvas's right edge, so its label
// would be cut off there: a label is pulled left until it ends inside the canvas. A label that
// would then run into a label kept before it is left out; the window's two ends are kept first,
// as they are the values a reader looks for.

// Room between a grid line and its label, and at the canvas's right edge.
export const tickLabelInsetPx = 4;
// Least room between two neighbouring labels.
const tickLabelGapPx = 8;

// The x of each label (its left edge), or null for a label left out. `gridXPx` and `widthsPx`
// list the grid lines left to right and the labels' measured widths.
export function placeTickLabels(
  gridXPx: readonly number[],
  widthsPx: readonly number[],
  canvasWidthPx: number,
): (number | null)[] {
  const width = (i: number) => widthsPx[i] ?? 0;
  const placed = gridXPx.map((x, i) =>
    Math.min(x + tickLabelInsetPx, canvasWidthPx - tickLabelInsetPx - width(i)),
  );
  const kept: (number | null)[] = placed.map(() => null);
  const last = placed.length - 1;
  if (last < 0) return kept;
  const clear = (left: number, right: number) =>
    (placed[left] ?? 0) + width(left) + tickLabelGapPx <= (placed[right] ?? 0);
  kept[0] = placed[0] ?? null;
  const lastKept = last > 0 && clear(0, last);
  if (lastKept) kept[last] = placed[last] ?? null;
  let previous = 0;
  for (let i = 1; i < last; i++) {
    if (!clear(previous, i) || (lastKept && !clear(i, last))) continue;
    kept[i] = placed[i] ?? null;
    previous = i;
  }
  return kept;
}
