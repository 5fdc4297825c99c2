// Which lane and span lie under a point of the chart.
import { forEachOverlapping } from './laneColumns';
import type { TimelineModel } from './timelineModel';
import { headerPx } from './timeScale';

// The lane position at `yPx`, or null over the header or past the last lane.
export function laneAtY(yPx: number, laneHeightPx: number, laneCount: number): number | null {
  if (yPx < headerPx) return null;
  const lane = Math.floor((yPx - headerPx) / laneHeightPx);
  return lane < laneCount ? lane : null;
}

// The position in the span columns of the lane's span covering `ticks`: a breach marker
// first (markers are drawn above the calls they fall in, which would otherwise always win as
// the deeper spans), else the deepest span; the earliest in emission order on a tie; null when
// none covers it. Markers count by their drawn extent.
export function spanAt(model: TimelineModel, lane: number, ticks: number): number | null {
  const columns = model.laneColumns[lane];
  if (!columns) return null;
  const { marker } = model.spans;
  let found: number | null = null;
  let foundRank = -1;
  forEachOverlapping(columns, ticks, ticks, (i) => {
    const index = columns.spanIndex[i] ?? 0;
    const rank = marker[index] === 1 ? Infinity : (columns.depth[i] ?? 0);
    if (rank > foundRank || (rank === foundRank && found !== null && index < found)) {
      found = index;
      foundRank = rank;
    }
  });
  return found;
}
