import type { DisplayUnit } from '../model';
import { displayUnitNames } from '../kit/displayUnits';

export function SnapshotLine(props: {
  label: string;
  frequency: number;
  displayUnit: DisplayUnit;
}) {
  const clock = props.frequency > 0 ? `${props.frequency.toLocaleString()} Hz` : 'unknown';
  return (
    <p className="snapshot-line">
      {`Snapshot: ${props.label} · Clock: ${clock} · Display: ${displayUnitNames.get(props.displayUnit)}`}
    </p>
  );
}
