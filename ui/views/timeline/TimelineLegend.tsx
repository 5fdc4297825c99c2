import { isrLane, sleepLane, slaMarkerColor, syncLane, taskLanePalette } from './timelineSpans';

const legend: readonly (readonly [color: string, text: string])[] = [
  [taskLanePalette[0], ' RTOS Tasks'],
  [isrLane.color, ' Hardware ISRs'],
  [syncLane.color, ' Mutex / Sync Contention'],
  [sleepLane.color, ' Tickless Sleep (WFI)'],
  [slaMarkerColor, ' SLA Breach'],
];

export function TimelineLegend() {
  return (
    <ul className="timeline-legend">
      {legend.map(([color, text]) => (
        <li key={text}>
          <span
            className="timeline-legend__swatch"
            style={{ background: color }}
            aria-hidden="true"
          />
          {text}
        </li>
      ))}
    </ul>
  );
}
