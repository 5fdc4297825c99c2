import { memo } from 'react';

import type { TimelineLane } from './timelineModel';
import { laneStatsText, splitLaneName } from './timelineText';
import { gutterPx, headerPx } from './timeScale';

interface TimelineLaneLabelsProps {
  lanes: readonly TimelineLane[];
  laneHeightPx: number;
  hoveredLane: number | null;
  onHoverLane: (lane: number | null) => void;
}

// A name too long for the gutter is cut short before its parenthesised tail, so that a task's
// priority still shows; the item's tooltip holds the whole name.
function LaneName({ name }: { name: string }) {
  const { head, tail } = splitLaneName(name);
  return (
    <span className="timeline-lane__label">
      <span className="timeline-lane__head">{head}</span>
      {tail && <span className="timeline-lane__tail">{tail}</span>}
    </span>
  );
}

// The lane names over the canvas's label gutter, as text a user can select and copy.
export const TimelineLaneLabels = memo(function TimelineLaneLabels({
  lanes,
  laneHeightPx,
  hoveredLane,
  onHoverLane,
}: TimelineLaneLabelsProps) {
  return (
    <div className="timeline-lanes" style={{ width: gutterPx }}>
      <div className="timeline-lanes__header" style={{ height: headerPx }}>
        Task / Event Lane
      </div>
      {lanes.map((lane, index) => (
        <div
          key={lane.id}
          className={`timeline-lane${index === hoveredLane ? ' timeline-lane--hovered' : ''}`}
          style={{ height: laneHeightPx }}
          title={`Select or copy: ${lane.name}`}
          onPointerEnter={() => onHoverLane(index)}
          onPointerLeave={() => onHoverLane(null)}
        >
          <div className="timeline-lane__name">
            <span className={`timeline-badge timeline-badge--${lane.category}`}>
              {lane.category.toUpperCase()}
            </span>
            <LaneName name={lane.name} />
          </div>
          <div className="timeline-lane__stats">
            {laneStatsText(lane.spanCount, lane.activePercent)}
          </div>
        </div>
      ))}
    </div>
  );
});
