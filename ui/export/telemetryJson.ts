import { estimatePercentileCycles, estimateStddevCycles } from '../model/histogram';
import type { DumpParseResult, DumpRecord } from '../model';
import { hex32Upper } from './cells';

// The host is ours to choose; the path and scheme are what consumers look for.
const schemaUrl =
  'https://schemas.korvane.dev/schemas/profiler_downstream_telemetry.v1.schema.json';

export const hex32Pattern = /^0x[0-9a-fA-F]{8}$/;

function round2(value: number): number {
  return Math.round(value * 100) / 100;
}

function bucketTotal(buckets: readonly number[]): number {
  let total = 0;
  for (let b = 0; b < 8; b++) total += buckets[b] ?? 0;
  return total;
}

// Always eight counts, missing ones as 0.
function eightBuckets(b: readonly number[]): number[] {
  return [b[0] ?? 0, b[1] ?? 0, b[2] ?? 0, b[3] ?? 0, b[4] ?? 0, b[5] ?? 0, b[6] ?? 0, b[7] ?? 0];
}

function location(text: string | undefined): string {
  return text ? text : '??:0';
}

function recordEntry(record: DumpRecord) {
  const observations = bucketTotal(record.buckets);
  return {
    function: record.functionName,
    // Upper-case addresses, unlike the metrics CSV.
    fn_address: hex32Upper(record.fnAddress),
    source_location: location(record.sourceLocation),
    caller: record.callerName,
    caller_site: hex32Upper(record.callerSite),
    caller_location: location(record.callerSourceLocation),
    calls: record.callCount,
    total_cycles: record.totalCycles,
    avg_cycles: round2(record.avgCycles),
    min_cycles: record.minCycles,
    max_cycles: record.maxCycles,
    jitter_cycles: Math.max(0, record.maxCycles - record.minCycles),
    // Percentiles whenever any bucket holds a count; this export's consumers rely on that
    // rule, which is looser than the views' (they also require calls).
    p50_cycles: observations > 0 ? record.p50Cycles : null,
    p99_cycles: observations > 0 ? record.p99Cycles : null,
    stddev_cycles: observations >= 2 ? round2(record.stddevCycles) : null,
    sla_breaches: record.slaBreaches ?? 0,
    buckets: eightBuckets(record.buckets),
  };
}

interface FunctionAggregate {
  order: number;
  first: DumpRecord;
  calls: number;
  totalCycles: number;
  minCycles: number;
  maxCycles: number;
  buckets: number[];
  slaBreaches: number;
  callers: Set<string>;
}

function newAggregate(record: DumpRecord, order: number): FunctionAggregate {
  return {
    order,
    first: record,
    calls: 0,
    totalCycles: 0,
    minCycles: record.callCount > 0 ? record.minCycles : 0,
    maxCycles: record.maxCycles,
    buckets: new Array<number>(8).fill(0),
    slaBreaches: 0,
    callers: new Set(),
  };
}

function fold(aggregate: FunctionAggregate, record: DumpRecord, isFirst: boolean): void {
  aggregate.calls += record.callCount;
  aggregate.totalCycles += record.totalCycles;
  aggregate.maxCycles = Math.max(aggregate.maxCycles, record.maxCycles);
  for (let b = 0; b < 8; b++) {
    aggregate.buckets[b] = (aggregate.buckets[b] ?? 0) + (record.buckets[b] ?? 0);
  }
  aggregate.slaBreaches += record.slaBreaches ?? 0;
  if (record.callerSite !== 0) aggregate.callers.add(record.callerName);
  if (!isFirst && record.callCount > 0) {
    aggregate.minCycles =
      aggregate.minCycles === 0
        ? record.minCycles
        : Math.min(aggregate.minCycles, record.minCycles);
  }
}

function functionEntry(a: FunctionAggregate) {
  const observations = bucketTotal(a.buckets);
  const average = a.calls > 0 ? a.totalCycles / a.calls : 0;
  const percentile = (percent: number) =>
    observations >= 1
      ? estimatePercentileCycles(a.buckets, a.minCycles, a.maxCycles, percent)
      : null;
  return {
    function: a.first.functionName,
    fn_address: hex32Upper(a.first.fnAddress),
    source_location: location(a.first.sourceLocation),
    calls: a.calls,
    total_cycles: a.totalCycles,
    avg_cycles: round2(average),
    min_cycles: a.minCycles,
    max_cycles: a.maxCycles,
    jitter_cycles: Math.max(0, a.maxCycles - a.minCycles),
    p50_cycles: percentile(50),
    p99_cycles: percentile(99),
    stddev_cycles:
      observations >= 2
        ? round2(estimateStddevCycles(a.buckets, a.minCycles, a.maxCycles, average))
        : null,
    sla_breaches: a.slaBreaches,
    // The default sort compares code units, so upper-case names come before lower-case ones.
    callers: [...a.callers].sort(),
  };
}

function headerEntry(dump: DumpParseResult, recordCount: number) {
  const { header } = dump;
  const meta = header.extMetadata;
  return {
    magic: 'PROF',
    version: header.version,
    session_id: hex32Upper(header.sessionId),
    frequency_hz: header.frequency,
    time_mode: header.timeModeName,
    probe_overhead_cycles: header.probeOverhead,
    nested_overhead_cycles: header.nestedOverhead,
    record_count: recordCount,
    dropped_functions: header.droppedFunctions,
    stack_overflows: header.stackOverflows,
    unmatched_exits: header.unmatchedExits,
    stale_frames: header.staleFrames,
    context_overflows: header.contextOverflows,
    crc_valid: dump.crcValid,
    ext_metadata: meta
      ? {
          elf_checksum: hex32Upper(meta.elfChecksum),
          git_commit: meta.gitCommit ?? '',
          target_uuid: meta.targetUuid ?? '',
        }
      : null,
  };
}

export function buildTelemetryDocument(dump: DumpParseResult) {
  const records = [];
  const aggregates = new Map<number, FunctionAggregate>();
  for (const record of dump.records) {
    records.push(recordEntry(record));
    let aggregate = aggregates.get(record.fnAddress);
    const isFirst = aggregate === undefined;
    aggregate ??= newAggregate(record, aggregates.size);
    aggregates.set(record.fnAddress, aggregate);
    fold(aggregate, record, isFirst);
  }
  const functions = [...aggregates.values()]
    .sort((a, b) => b.totalCycles - a.totalCycles || b.maxCycles - a.maxCycles || a.order - b.order)
    .map(functionEntry);
  return {
    $schema: schemaUrl,
    schema_version: 1,
    kind: 'profiler_downstream_telemetry',
    header: headerEntry(dump, records.length),
    functions,
    records,
  };
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function isAddress(value: unknown): boolean {
  return typeof value === 'string' && hex32Pattern.test(value);
}

function isCount(value: unknown): boolean {
  return typeof value === 'number' && value >= 0;
}

function isName(value: unknown): boolean {
  return typeof value === 'string' && value !== '';
}

// The structural rules of schema version 1.
export function isValidTelemetryV1(document: unknown): boolean {
  if (!isObject(document)) return false;
  const { kind, schema_version: schemaVersion, header, functions, records } = document;
  if (kind !== 'profiler_downstream_telemetry' || schemaVersion !== 1 || !isObject(header)) {
    return false;
  }
  if (
    header.magic !== 'PROF' ||
    typeof header.version !== 'number' ||
    ![3, 4, 5].includes(header.version) ||
    !isAddress(header.session_id) ||
    !isCount(header.frequency_hz) ||
    !Array.isArray(functions) ||
    !Array.isArray(records)
  ) {
    return false;
  }
  const functionsValid = functions.every(
    (entry: unknown) =>
      isObject(entry) &&
      isName(entry.function) &&
      isAddress(entry.fn_address) &&
      isCount(entry.calls) &&
      isCount(entry.max_cycles),
  );
  return (
    functionsValid &&
    records.every(
      (entry: unknown) =>
        isObject(entry) &&
        isName(entry.function) &&
        isAddress(entry.fn_address) &&
        isAddress(entry.caller_site) &&
        Array.isArray(entry.buckets) &&
        entry.buckets.length === 8,
    )
  );
}

export function buildTelemetryJson(dump: DumpParseResult): string {
  const document = buildTelemetryDocument(dump);
  if (!isValidTelemetryV1(document)) {
    throw new Error('Generated downstream telemetry JSON failed v1 schema validation');
  }
  return `${JSON.stringify(document, null, 2)}\n`;
}
