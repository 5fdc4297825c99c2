import { useRef, type KeyboardEvent } from 'react';

import { useRoomBelow } from '../../kit/useRoomBelow';
import type { DisplayUnit, DumpRecord } from '../../model';
import type { WcetRow } from '../wcet/compareWithStaticEstimates';
import { BudgetSection } from './BudgetSection';
import { callSites } from './callSites';
import { CallSitesSection } from './CallSitesSection';
import { DrawerHeader } from './DrawerHeader';
import { functionSummary } from './functionSummary';
import { LatencySection } from './LatencySection';
import { RecordFigures } from './RecordFigures';
import { StaticTimingSection } from './StaticTimingSection';
import { useDrawerFocus } from './useDrawerFocus';

import './functionDrawer.css';

export interface FunctionInspectorProps {
  // The inspected caller edge; without one the drawer is not shown.
  record: DumpRecord | null;
  // Every record of the snapshot, budgets applied.
  records: readonly DumpRecord[];
  frequency: number;
  displayUnit?: DisplayUnit;
  // The static analysis clock, for the estimate column.
  analysisFrequency?: number;
  // The static timing comparison of this function, when static timing data is imported.
  wcetComparison?: WcetRow | null;
  onClose: () => void;
  // Without it the budget form is disabled.
  onUpdateBudget?: (fnAddress: number, cycles: number) => void;
}

// Everything known about one caller edge and its function, in a drawer beside the view.
export function FunctionInspector({ record, ...rest }: FunctionInspectorProps) {
  return record && <FunctionDrawer record={record} {...rest} />;
}

function FunctionDrawer({
  record,
  records,
  frequency,
  displayUnit = 'cycles',
  analysisFrequency = 0,
  wcetComparison = null,
  onClose,
  onUpdateBudget,
}: FunctionInspectorProps & { record: DumpRecord }) {
  const drawerRef = useRef<HTMLElement>(null);
  const closeButtonRef = useRef<HTMLButtonElement>(null);
  const returnFocus = useDrawerFocus(
    drawerRef,
    closeButtonRef,
    `${record.fnAddress}:${record.callerSite}`,
  );
  useRoomBelow(drawerRef, '--fn-drawer-room', 16);
  const close = () => {
    returnFocus();
    onClose();
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== 'Escape' || event.defaultPrevented) return;
    event.preventDefault();
    event.stopPropagation();
    close();
  };
  const summary = functionSummary(record, records);
  const figures = { record, frequency, displayUnit };

  return (
    <section
      ref={drawerRef}
      className="fn-drawer"
      aria-label={`Function inspector: ${record.functionName}`}
      onKeyDown={onKeyDown}
    >
      <DrawerHeader
        record={record}
        badge={summary.badge}
        closeButtonRef={closeButtonRef}
        onClose={close}
      />
      <div
        className="fn-drawer__body"
        role="region"
        aria-label="Function inspector details"
        tabIndex={0}
      >
        {wcetComparison && (
          <StaticTimingSection
            row={wcetComparison}
            frequency={frequency}
            analysisFrequency={analysisFrequency}
            displayUnit={displayUnit}
          />
        )}
        <RecordFigures {...figures} />
        <LatencySection {...figures} />
        <BudgetSection {...figures} summary={summary} onUpdateBudget={onUpdateBudget} />
        <CallSitesSection sites={callSites(record, records, displayUnit, frequency)} />
      </div>
    </section>
  );
}
