import type { DumpParseResult, DumpRecord } from '../model';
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
  readonly breachedCount: number;
  // An import or a target operation runs.
  readonly isBusy: boolean;
  // The static timing comparison of the budgeted snapshot.
  readonly staticTiming: StaticTiming;
}
