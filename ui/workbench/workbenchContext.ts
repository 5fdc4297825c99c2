import type { DumpParseResult, DumpRecord } from '../model';
import type { SlaRow } from '../views/budgets/budgets';
import type { StaticTiming } from '../views/wcet/useStaticTiming';
import type { WorkbenchRoot } from './rootTypes';
import type { WorkbenchLocalSetters, WorkbenchRenderState } from './useWorkbenchState';

// What each view, dialog and drawer entry of the workbench reads: the root whose flows and
// setters it calls, the rendered state, and what is derived from it once per render.
export interface WorkbenchContext {
  readonly root: WorkbenchRoot;
  readonly state: WorkbenchRenderState;
  // Setters of the rendered state that no flow changes (theme, salvage, drag, palette).
  readonly local: WorkbenchLocalSetters;
  // The current snapshot as every view sees it: the workbench's budgets applied by name.
  readonly budgeted: DumpParseResult | null;
  readonly shownRecord: DumpRecord | null;
  // One budget row per function of the budgeted snapshot, in the order the functions first
  // appear (the budgets panel sorts them).
  readonly slaRows: readonly SlaRow[];
  readonly breachedCount: number;
  // An import or a target operation runs.
  readonly isBusy: boolean;
  // The static timing comparison of the budgeted snapshot.
  readonly staticTiming: StaticTiming;
}
