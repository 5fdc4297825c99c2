import { sha256Hex } from '../../symbols/buildCheck';
import { errorMessage } from '../../platform/errorMessage';
import { isAnalysisSidecarName, parseAnalysisSidecar } from './analysisSidecar';
import { isScenarioReportCsv, parseScenarioReport } from './scenarioReport';
import type { SidecarImport, StaticAnalysisImport } from './types';
import { readWcetEstimateCsv } from './wcetEstimateCsv';
import type { WorkbenchRoot } from '../../workbench/rootTypes';

// What the import changes in the workbench; nothing is set before the file has parsed.
export interface StaticAnalysisImportHost {
  setStatusMessage(text: string): void;
  showOperationError(title: string, detail: string, guidance: string): void;
  setStaticAnalysis(analysis: StaticAnalysisImport): void;
  setAnalysisSidecar(sidecar: SidecarImport): void;
  setAnalysisClockText(text: string): void;
  showStaticTimingView(): void;
}

async function importFile(host: StaticAnalysisImportHost, file: File): Promise<void> {
  const text = await file.text();
  if (isAnalysisSidecarName(file.name)) {
    const data = parseAnalysisSidecar(text);
    host.setAnalysisSidecar({ name: file.name, data });
    host.showStaticTimingView();
    host.setStatusMessage(
      `Loaded analysis sidecar ${file.name} (clock ${data.clockHz.toLocaleString()} Hz). Load the matching CSV and ELF to verify them.`,
    );
    return;
  }
  if (isScenarioReportCsv(text)) {
    const report = parseScenarioReport(text);
    host.setStaticAnalysis({
      name: file.name,
      estimates: [],
      csvSha256: null,
      scenario: { report, selection: { context: 0, variant: '' } },
    });
    host.setAnalysisClockText('');
    host.showStaticTimingView();
    host.setStatusMessage(
      `Loaded scenario report ${file.name} (${report.rows.length} results). Select release, role, scenario, and variant; load the analysed ELF to verify the build.`,
    );
    return;
  }
  const estimates = readWcetEstimateCsv(text);
  const csvSha256 = await sha256Hex(new Uint8Array(await file.arrayBuffer()));
  host.setStaticAnalysis({ name: file.name, estimates, csvSha256 });
  host.setAnalysisClockText('');
  host.showStaticTimingView();
  host.setStatusMessage(
    `Loaded ${estimates.length} static estimates from ${file.name}. Load its .analysis.json sidecar to verify it, or set the analysis clock manually.`,
  );
}

// A WCET CSV, a scenario report or an analysis sidecar; a failure keeps every earlier import.
export async function importStaticAnalysisFile(
  host: StaticAnalysisImportHost,
  file: File,
): Promise<boolean> {
  try {
    await importFile(host, file);
    return true;
  } catch (failure) {
    host.showOperationError(
      'Static analysis import failed',
      errorMessage(failure),
      'Choose a supported CSV, scenario report or analysis sidecar. Previous results are retained.',
    );
    return false;
  }
}

export function staticAnalysisImportHost(root: WorkbenchRoot): StaticAnalysisImportHost {
  return {
    setStatusMessage: root.ui.setStatusMessage,
    showOperationError: root.guard.showOperationError,
    setStaticAnalysis: root.ui.setStaticAnalysis,
    setAnalysisSidecar: root.ui.setAnalysisSidecar,
    setAnalysisClockText: root.ui.setAnalysisClockText,
    showStaticTimingView: () => root.ui.setActiveView('wcet'),
  };
}
