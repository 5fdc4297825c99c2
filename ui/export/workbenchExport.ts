import type { DumpParseResult, StreamParseResult } from '../model';
import { demoSymbols, demoTaskNames } from '../demo/demoTables';
import type { SymbolMap } from '../symbols/types';
import { computeSlaRows } from '../views/budgets/budgets';
import { buildTimelineSpans } from '../views/timeline/timelineSpans';
import type { StaticTiming } from '../views/wcet/useStaticTiming';
import type { WorkbenchRoot } from '../workbench/rootTypes';
import { downloadFile } from './downloadFile';
import type { ExportHost, TextWriters } from './exportFlow';
import { buildHtmlReport } from './htmlReport';
import { buildMarkdownReport } from './markdownReport';
import { buildMetricsCsv } from './metricsCsv';
import { reportSourceLabel, staticTimingNote, type ReportContext } from './reportContext';
import { buildSpeedscopeJson } from './speedscopeJson';
import { streamIntegrityWarning } from './streamIntegrityWarning';
import { buildTelemetryJson } from './telemetryJson';
import { buildTraceEventJson } from './traceEventJson';

// What the exports read of the workbench, as last rendered.
export interface WorkbenchExportState {
  // The current snapshot with the budgets applied.
  budgeted: DumpParseResult | null;
  stream: StreamParseResult | null;
  loadedSymbols: SymbolMap | null;
  warnPercent: number;
  staticTiming: StaticTiming;
  staticAnalysisName: string | null;
}

function reportContext(root: WorkbenchRoot, state: WorkbenchExportState, dump: DumpParseResult) {
  const { derived, rows } = state.staticTiming;
  const context: ReportContext = {
    dump,
    generatedAt: new Date(),
    sourceLabel: reportSourceLabel(root.session.source),
    budgetRows: computeSlaRows(dump.records, root.analysis.budgetOverrides, state.warnPercent),
  };
  if (state.staticAnalysisName === null) return context;
  return {
    ...context,
    wcetRows: rows,
    wcetNote: staticTimingNote({
      fileName: state.staticAnalysisName,
      analysisClockHz: derived.analysisClockHz,
      buildCheckLabel: derived.buildCheck?.label ?? null,
      sidecarCheck: derived.csvCheck,
    }),
  };
}

function writers(root: WorkbenchRoot, state: WorkbenchExportState): TextWriters {
  return {
    csv: (dump) => buildMetricsCsv(dump.records, dump.header.frequency),
    json: (dump) => buildTelemetryJson(dump),
    html: (dump) => buildHtmlReport(reportContext(root, state, dump)),
    markdown: (dump) => buildMarkdownReport(reportContext(root, state, dump)),
    speedscope: (dump, hex) => buildSpeedscopeJson(dump.records, `profiler_${hex}`),
    perfetto: (dump) => {
      const isDemo = root.session.source === 'DEMO';
      const spans = buildTimelineSpans(
        state.stream?.events ?? [],
        isDemo ? demoSymbols : state.loadedSymbols,
        isDemo ? demoTaskNames : null,
      );
      return buildTraceEventJson(spans, dump.header.frequency);
    },
  };
}

// The export flow's view of the workbench: its state at the moment an export runs, the user's
// confirmation, the status line and error strip, and the webview's downloads.
export function workbenchExportHost(
  root: WorkbenchRoot,
  state: WorkbenchExportState,
  confirm: (question: string) => boolean,
): ExportHost {
  const { bookkeeping } = root;
  return {
    inputs: () => ({
      dump: state.budgeted,
      salvaged: root.session.currentDump
        ? bookkeeping.salvagedSnapshots.has(root.session.currentDump)
        : false,
      hasStream: state.stream !== null,
      streamWarning: streamIntegrityWarning(state.stream, bookkeeping.uncheckedStreams),
    }),
    writers: writers(root, state),
    confirm,
    setStatusMessage: root.ui.setStatusMessage,
    showOperationError: root.guard.showOperationError,
    download: downloadFile,
  };
}
