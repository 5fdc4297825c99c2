// The figures of the capture KPI ribbon, derived from one snapshot in one pass over its records.
import type { DumpParseResult, DumpRecord } from '../../model';

export interface CaptureKpis {
  clockMhz: number | null;
  totalCycles: number;
  totalCalls: number;
  hotspot: DumpRecord | null;
  jitterLeader: DumpRecord | null;
  firmwareBreaches: number;
  breachTotal: number;
  captureErrors: number;
  budgetedEdges: number;
  probeOverheadPercent: number;
}

export function captureKpis(dump: DumpParseResult, budgetBreaches: number): CaptureKpis {
  const { header, records } = dump;
  let totalCycles = 0;
  let totalCalls = 0;
  let firmwareBreaches = 0;
  let budgetedEdges = 0;
  // The first record wins ties, so the earlier record stays when a later one only equals it.
  let hotspot: DumpRecord | null = records[0] ?? null;
  let jitterLeader: DumpRecord | null = hotspot;
  for (const record of records) {
    totalCycles += record.totalCycles;
    totalCalls += record.callCount;
    firmwareBreaches += record.slaBreaches ?? 0;
    if ((record.budgetCycles ?? 0) > 0) budgetedEdges++;
    if (hotspot && record.maxCycles > hotspot.maxCycles) hotspot = record;
    if (jitterLeader && record.jitterCycles > jitterLeader.jitterCycles) jitterLeader = record;
  }
  return {
    clockMhz: header.frequency > 0 ? header.frequency / 1_000_000 : null,
    totalCycles,
    totalCalls,
    hotspot,
    jitterLeader,
    firmwareBreaches,
    breachTotal: firmwareBreaches + budgetBreaches,
    captureErrors:
      header.droppedFunctions +
      header.stackOverflows +
      header.unmatchedExits +
      header.staleFrames +
      header.contextOverflows,
    budgetedEdges,
    probeOverheadPercent:
      totalCycles === 0 ? 0 : ((totalCalls * (header.probeOverhead || 0)) / totalCycles) * 100,
  };
}
