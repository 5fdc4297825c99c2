import type { DisplayUnit } from '../../model';
import { timingGaugeLayout } from './timingGauge';

import './timingGauge.css';

export interface TimingGaugeProps {
  measured: number;
  limit: number;
  // What the limit is, e.g. "Budget" or "Static WCET".
  label: string;
  frequency: number;
  displayUnit: DisplayUnit;
}

export function TimingGauge({ measured, limit, label, frequency, displayUnit }: TimingGaugeProps) {
  const gauge = timingGaugeLayout(measured, limit, label, displayUnit, frequency);
  return (
    <section className="timing-gauge">
      <h3 className="timing-gauge__title">{label}</h3>
      <div
        className="timing-gauge__track"
        role="meter"
        aria-label={`Observed maximum versus ${label}`}
        aria-valuemin={0}
        aria-valuemax={gauge.scale}
        aria-valuenow={measured}
        aria-valuetext={gauge.summary}
      >
        <div
          className={
            gauge.over ? 'timing-gauge__fill timing-gauge__fill--over' : 'timing-gauge__fill'
          }
          style={{ width: `${gauge.fillPercent}%` }}
        />
        <div className="timing-gauge__limit" style={{ left: `${gauge.limitPercent}%` }} />
      </div>
      <p
        className={
          gauge.over
            ? 'timing-gauge__summary timing-gauge__summary--over'
            : 'timing-gauge__summary muted'
        }
      >
        {gauge.summary}
      </p>
    </section>
  );
}
