// The demo's snapshots: built deterministically from the fixed tables, nothing decoded.
import {
  estimatePercentileCycles,
  estimateStddevCycles,
  type DumpHeader,
  type DumpParseResult,
  type DumpRecord,
} from '../model';
import { demoRecordParameters, demoSymbols } from './demoTables';
import { makeDemoStream } from './demoStream';
import type { DemoData } from '../model/session';

const demoHeader: DumpHeader = {
  version: 5,
  recordCount: demoRecordParameters.length,
  frequency: 64_000_000,
  droppedFunctions: 0,
  stackOverflows: 0,
  unmatchedExits: 0,
  staleFrames: 0,
  contextOverflows: 0,
  timeMode: 1,
  timeModeName: 'active',
  headerFlags: 1,
  headerSize: 128,
  probeOverhead: 14,
  nestedOverhead: 28,
  sessionId: 0x92c798b0,
  extMetadata: {
    targetUuid: '32F407VG00A1B2C3D4E5F60718293A4B',
    elfChecksum: 0xd4a17e22,
    buildTimestamp: 1_761_428_000,
    gitCommit: '92c798b4f18e2390a1b2c3d4e5f60718293a4b5c',
    compilerFlags: '-O2 -mcpu=cortex-m4 -finstrument-functions',
  },
  crashInfo: null,
};

const demoTrailerCrc32 = 0x8f92c104;
const baselineSessionId = 0x34445690;

function nameAt(address: number): { name: string; source: string } {
  const symbol = demoSymbols.get(address);
  if (!symbol?.source) throw new Error(`No demo function at 0x${address.toString(16)}`);
  return { name: symbol.name, source: symbol.source };
}

// Every product here is non-negative, so rounding half up is Math.round.
export function makeDemoRecord(
  fnAddress: number,
  callerSite: number,
  callCount: number,
  minCycles: number,
  maxCycles: number,
  avgCycles: number,
  buckets: readonly number[],
  budgetCycles: number,
  slaBreaches: number,
): DumpRecord {
  const own = nameAt(fnAddress);
  return {
    fnAddress,
    callerSite,
    functionName: own.name,
    callerName: callerSite === 0 ? '<root>' : nameAt(callerSite).name,
    sourceLocation: own.source,
    callCount,
    totalCycles: Math.round(callCount * avgCycles),
    minCycles,
    maxCycles,
    avgCycles,
    jitterCycles: Math.max(0, maxCycles - minCycles),
    stddevCycles: estimateStddevCycles(buckets, minCycles, maxCycles, avgCycles),
    p50Cycles: estimatePercentileCycles(buckets, minCycles, maxCycles, 50),
    p99Cycles: estimatePercentileCycles(buckets, minCycles, maxCycles, 99),
    buckets: [...buckets],
    budgetCycles,
    slaBreaches,
  };
}

// The current demo snapshot after `tick` live ticks: call counts grow by 2 % of the base per
// tick; the histograms do not grow.
export function makeDemoSnapshot(tick = 0): DumpParseResult {
  const scale = 1 + tick * 0.02;
  return {
    header: { ...demoHeader, extMetadata: demoHeader.extMetadata && { ...demoHeader.extMetadata } },
    records: demoRecordParameters.map((p) =>
      makeDemoRecord(
        p.fnAddress,
        p.callerSite,
        Math.round(p.calls * scale),
        p.minCycles,
        p.maxCycles,
        p.avgCycles,
        p.buckets,
        p.budgetCycles,
        p.slaBreaches,
      ),
    ),
    trailerCrc32: demoTrailerCrc32,
    crcValid: true,
  };
}

// The tick-0 snapshot of an earlier build in which three functions ran differently. Only the
// average, maximum, total and jitter change; the histogram estimates stay those of tick 0.
const baselineChanges: ReadonlyMap<string, { avgCycles: number; maxCycles: number }> = new Map([
  ['FOC_ControlLoop', { avgCycles: 690, maxCycles: 1210 }],
  ['CRC32_VerifyState', { avgCycles: 480, maxCycles: 890 }],
  ['PID_ComputeTorque', { avgCycles: 210, maxCycles: 390 }],
]);

export function makeDemoBaseline(): DumpParseResult {
  const snapshot = makeDemoSnapshot(0);
  return {
    ...snapshot,
    header: { ...snapshot.header, sessionId: baselineSessionId },
    records: snapshot.records.map((record) => {
      const change = baselineChanges.get(record.functionName);
      if (!change) return record;
      return {
        ...record,
        avgCycles: change.avgCycles,
        maxCycles: change.maxCycles,
        totalCycles: record.callCount * change.avgCycles,
        jitterCycles: change.maxCycles - record.minCycles,
      };
    }),
  };
}

// The three datasets of a fresh demo session.
export function makeDemoData(): DemoData {
  return {
    snapshot: makeDemoSnapshot(0),
    baseline: makeDemoBaseline(),
    stream: makeDemoStream(),
  };
}
