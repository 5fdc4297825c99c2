import { useMemo } from 'react';

import type { DumpRecord } from '../../model';
import { computeSlaRows, type BudgetOverrideMap } from './budgets';
import { SlaBudgetsPanel, type SlaBudgetsPanelProps } from './SlaBudgetsPanel';

export interface SlaBudgetsViewProps extends Omit<SlaBudgetsPanelProps, 'rows'> {
  records: readonly DumpRecord[];
  overrides: BudgetOverrideMap;
}

// The budgets panel over the budgeted records: its rows, one per function, are built and
// sorted only while it is shown (a second for 65,535 functions on a busy machine).
export function SlaBudgetsView({ records, overrides, ...panel }: SlaBudgetsViewProps) {
  const rows = useMemo(
    () => computeSlaRows(records, overrides, panel.warnPercent),
    [records, overrides, panel.warnPercent],
  );
  return <SlaBudgetsPanel rows={rows} {...panel} />;
}
