// The budgets panel's actions on the workbench's override map. Each reads the map as last set,
// so that actions in quick succession build on one another.
import type { DumpParseResult } from '../../model';
import type { WorkbenchRoot } from '../../workbench/rootTypes';
import { suggestBudgets } from './suggestBudgets';

type BudgetRoot = Pick<WorkbenchRoot, 'analysis' | 'ui'>;

export interface BudgetHandlers {
  onSetBudget: (functionName: string, cycles: number | null) => void;
  onSuggest: (marginPercent: number, replace: boolean) => void;
  onClearKorvane: () => void;
}

// `budgeted` is the current snapshot with the overrides applied, or null without one.
export function budgetHandlers(root: BudgetRoot, budgeted: DumpParseResult | null): BudgetHandlers {
  return {
    onSetBudget: (functionName, cycles) => {
      const next = new Map(root.analysis.budgetOverrides);
      if (cycles === null) next.delete(functionName);
      else next.set(functionName, cycles);
      root.ui.setBudgetOverrides(next);
    },
    onSuggest: (marginPercent, replace) => {
      if (!budgeted) return;
      root.ui.setBudgetOverrides(
        suggestBudgets(budgeted.records, root.analysis.budgetOverrides, marginPercent, replace),
      );
    },
    onClearKorvane: () => root.ui.setBudgetOverrides(new Map()),
  };
}
