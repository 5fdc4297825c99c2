import type { DisplayUnit } from '../../model';
import { TimingGauge } from '../budgets/TimingGauge';
import type { WcetRow } from '../wcet/compareWithStaticEstimates';
import { WcetComparisonTable } from '../wcet/WcetComparisonTable';
import { staticGauge } from './staticGauge';

export interface StaticTimingSectionProps {
  row: WcetRow;
  frequency: number;
  analysisFrequency: number;
  displayUnit: DisplayUnit;
}

export function StaticTimingSection({
  row,
  frequency,
  analysisFrequency,
  displayUnit,
}: StaticTimingSectionProps) {
  const gauge = staticGauge(row);
  return (
    <section className="fn-drawer__section">
      <h3 className="fn-drawer__section-title">Static Timing Comparison</h3>
      <p className="fn-drawer__note">
        Conditional estimate, not proof of a WCET bound. All caller sites combined.
      </p>
      {gauge.kind === 'gauge' ? (
        <TimingGauge
          measured={gauge.measured}
          limit={gauge.estimate}
          label="Static timing estimate"
          frequency={frequency}
          displayUnit={displayUnit}
        />
      ) : (
        <p className="fn-drawer__note">{gauge.text}</p>
      )}
      <WcetComparisonTable
        rows={[row]}
        frequency={frequency}
        analysisFrequency={analysisFrequency}
        displayUnit={displayUnit}
        regionLabel="Static timing comparison table, scroll horizontally"
      />
    </section>
  );
}
