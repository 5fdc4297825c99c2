import { memo } from 'react';

import type { TimelineLane } from './timelineModel';
import { laneStatsText } from './timelineText';
import { gutterPx, headerPx } from './timeScale';

interface TimelineLaneLabelsProps {
  lanes: readonly TimelineLane[];
  laneHeightPx: number;
  hoveredLane: number | null;
  onHoverLane: (lane: number | null) => void;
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
            <span>{lane.name}</span>
          </div>
          <div className="timeline-lane__stats">
            {laneStatsText(lane.spanCount, lane.activePercent)}
          </div>
        </div>
      ))}
    </div>
  );
});
