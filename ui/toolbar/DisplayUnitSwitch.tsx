import type { DisplayUnit } from '../model';
import { displayUnitNames, displayUnits } from '../kit/displayUnits';

const unitTooltips: ReadonlyMap<DisplayUnit, string> = new Map([
  ['cycles', 'Show raw cycles (c)'],
  ['us', 'Show microseconds (µs)'],
  ['ms', 'Show milliseconds (ms)'],
]);

export function DisplayUnitSwitch(props: {
  displayUnit: DisplayUnit;
  onDisplayUnitChange: (unit: DisplayUnit) => void;
}) {
  return (
    <div
      className="unit-switch"
      role="group"
      aria-label="Timing display units"
      title="Select timing display units"
    >
      {displayUnits.map((unit) => (
        <button
          key={unit}
          type="button"
          className="unit-switch__button"
          title={unitTooltips.get(unit)}
          aria-pressed={props.displayUnit === unit}
          onClick={() => props.onDisplayUnitChange(unit)}
        >
          {displayUnitNames.get(unit)}
        </button>
      ))}
    </div>
  );
}
