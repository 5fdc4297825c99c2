import { ChartColumn, GitCompare, GitFork, Layers, Table, type LucideIcon } from 'lucide-react';

export type ActiveView =
  'metrics' | 'timeline' | 'calltree' | 'history' | 'jitter' | 'budgets' | 'diff' | 'wcet';

interface TabSpec {
  readonly view: ActiveView;
  readonly text: string;
  readonly tooltip: string;
  readonly icon: LucideIcon | null;
}

// The "wcet" view has no tab: the command palette opens it.
const tabs: readonly TabSpec[] = [
  { view: 'metrics', text: 'Metrics', tooltip: 'Runtime metrics and SLA table', icon: Table },
  {
    view: 'timeline',
    text: 'Timeline',
    tooltip: 'RTOS swimlane timeline from PROF-STREAM',
    icon: Layers,
  },
  {
    view: 'calltree',
    text: 'Call Tree',
    tooltip: 'Caller hierarchy and self-cycle treemap',
    icon: GitFork,
  },
  {
    view: 'history',
    text: 'History',
    tooltip: 'Keep, label and compare session snapshots',
    icon: ChartColumn,
  },
  {
    view: 'jitter',
    text: 'Jitter',
    tooltip: 'Estimated timing spread, latency histograms and percentiles',
    icon: ChartColumn,
  },
  {
    view: 'budgets',
    text: 'Budgets',
    tooltip: 'Per-function SLA budgets and breach status',
    icon: null,
  },
  {
    view: 'diff',
    text: 'Compare',
    tooltip: 'Baseline versus current regression comparison',
    icon: GitCompare,
  },
];

export function AnalysisTabs(props: {
  activeView: ActiveView;
  breachedFunctionCount: number;
  onSelectView: (view: ActiveView) => void;
}) {
  return (
    <nav className="analysis-tabs" aria-label="Analysis views">
      {tabs.map(({ view, text, tooltip, icon: Icon }) => {
        const active = props.activeView === view;
        const count = view === 'budgets' && props.breachedFunctionCount > 0;
        return (
          <button
            key={view}
            type="button"
            className={active ? 'analysis-tab analysis-tab--active' : 'analysis-tab'}
            title={tooltip}
            aria-current={active ? 'page' : undefined}
            onClick={() => props.onSelectView(view)}
          >
            {Icon && <Icon size={14} aria-hidden="true" />}
            {text}
            {count && ` (${props.breachedFunctionCount})`}
          </button>
        );
      })}
    </nav>
  );
}
