import type { ScenarioSelection, StaticAnalysisImport } from '../../imports/staticTiming/types';
import type { WorkbenchRoot } from '../../workbench/rootTypes';

// The static-timing panel's own controls.
export function staticTimingHandlers(root: WorkbenchRoot, analysis: StaticAnalysisImport | null) {
  return {
    onSelectScenario(selection: ScenarioSelection) {
      if (analysis?.scenario) {
        root.ui.setStaticAnalysis({ ...analysis, scenario: { ...analysis.scenario, selection } });
      }
    },
    onAnalysisClockTextChange: root.ui.setAnalysisClockText,
    onWcetAllowanceTextChange: root.ui.setWcetAllowanceText,
    // Both imports go; the allowance returns to its default.
    onClear() {
      root.ui.setStaticAnalysis(null);
      root.ui.setAnalysisSidecar(null);
      root.ui.setAnalysisClockText('');
      root.ui.setWcetAllowanceText('0');
    },
  };
}
