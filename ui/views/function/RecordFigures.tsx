import { Clock } from 'lucide-react';

import { formatCycles, type DisplayUnit, type DumpRecord } from '../../model';
import { ConceptHelp } from '../../kit/ConceptHelp';
import { conceptHelpTexts } from '../../kit/conceptHelpTexts';
import { formatEstimate } from '../metrics/estimates';
import { Icon } from './Icon';

export interface RecordFiguresProps {
  record: DumpRecord;
  frequency: number;
  displayUnit: DisplayUnit;
}

// The inspected caller edge's own figures: four cards, then its bounds and percentiles.
export function RecordFigures({ record, frequency, displayUnit }: RecordFiguresProps) {
  const cycles = (value: number) => formatCycles(value, displayUnit, frequency);
  const estimate = (field: 'stddevCycles' | 'p50Cycles' | 'p99Cycles') =>
    formatEstimate(record, field, displayUnit, frequency);
  const strip: [string, string, boolean][] = [
    ['Min', cycles(record.minCycles), false],
    ['Estimated p50', estimate('p50Cycles'), false],
    ['Mean', cycles(record.avgCycles), false],
    ['Estimated p99', estimate('p99Cycles'), false],
    ['Observed max', cycles(record.maxCycles), true],
  ];
  return (
    <>
      <dl className="fn-cards">
        <div className="fn-card">
          <dt>Calls</dt>
          <dd>{record.callCount.toLocaleString()}</dd>
        </div>
        <div className="fn-card">
          <dt>Avg Execution</dt>
          <dd>{cycles(record.avgCycles)}</dd>
        </div>
        <div className="fn-card">
          <dt>
            Observed maximum <ConceptHelp label="WCET" text={conceptHelpTexts.wcet} />
          </dt>
          <dd className="fn-max">{cycles(record.maxCycles)}</dd>
        </div>
        <div className="fn-card">
          <dt>
            Estimated spread (σ){' '}
            <ConceptHelp label="estimated spread" text={conceptHelpTexts.welford} />
          </dt>
          <dd>
            +{cycles(record.jitterCycles)}{' '}
            <small className="fn-drawer__dim fn-card__aside">
              σ estimate: {estimate('stddevCycles')}
            </small>
          </dd>
        </div>
      </dl>
      <section className="fn-drawer__section">
        <h3 className="fn-drawer__section-title">
          <Icon icon={Clock} size={14} /> Timing Bounds &amp; Percentiles
        </h3>
        <dl className="fn-strip">
          {strip.map(([label, value, strong]) => (
            <div key={label}>
              <dt>{label}</dt>
              <dd className={strong ? 'fn-max' : undefined}>{value}</dd>
            </div>
          ))}
        </dl>
      </section>
    </>
  );
}
