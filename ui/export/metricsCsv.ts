import type { DumpRecord } from '../model';
import { hasHistogramEstimate } from '../views/metrics/estimates';
import { csvCell, hex32 } from './cells';
import { cyclesToMicroseconds } from './reportContext';

const header = [
  'function',
  'function_address',
  'caller',
  'caller_site',
  'calls',
  'total_cycles',
  'min_cycles',
  'max_cycles',
  'avg_cycles',
  'p50_cycles',
  'p99_cycles',
  'jitter_cycles',
  'stddev_cycles',
  'max_us',
  'budget_cycles',
  'sla_breaches',
  'source',
];

function line(record: DumpRecord, frequency: number): string {
  const percentiles = hasHistogramEstimate(record, 'p50Cycles');
  return [
    csvCell(record.functionName),
    hex32(record.fnAddress),
    csvCell(record.callerName),
    hex32(record.callerSite),
    String(record.callCount),
    String(record.totalCycles),
    String(record.minCycles),
    String(record.maxCycles),
    record.avgCycles.toFixed(1),
    percentiles ? String(record.p50Cycles) : '',
    percentiles ? String(record.p99Cycles) : '',
    String(record.jitterCycles),
    hasHistogramEstimate(record, 'stddevCycles') ? record.stddevCycles.toFixed(2) : '',
    frequency > 0 ? cyclesToMicroseconds(record.maxCycles, frequency).toFixed(3) : '',
    record.budgetCycles === undefined ? '' : String(record.budgetCycles),
    record.slaBreaches === undefined ? '' : String(record.slaBreaches),
    csvCell(record.sourceLocation ?? ''),
  ].join(',');
}

// One line per record in record order; every line ends with a line feed.
export function buildMetricsCsv(records: readonly DumpRecord[], frequency: number): string {
  let text = `${header.join(',')}\n`;
  for (const record of records) text += `${line(record, frequency)}\n`;
  return text;
}
