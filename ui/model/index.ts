export * from './types';
export { crc32, crc32Update } from './crc32';
export {
  estimatePercentileCycles,
  estimateStddevCycles,
  histogramBucketBounds,
  saturatedBucketCount,
  type HistogramBucketBounds,
} from './histogram';
export { parseDumpFallback } from './parseDumpFallback';
export { parseStreamFallback } from './parseStreamFallback';
export { parseDump, parseStream } from './parse';
export { summarizeSnapshotIntegrity } from './integrity';
export { encodeProfV5, maxProfRecords } from './encodeProfV5';
export {
  formatBucketLabel,
  formatCycles,
  formatCyclesAsTime,
  groupedInteger,
  latencyBucketLabels,
  type LatencyBucketLabel,
} from './format';
export { streamEventNames, streamEventType, type StreamEventName } from './streamEvents';
