import type { DumpParseResult, IntegritySummary } from './types';

// The integrity note for a decoded snapshot; `salvaged` tells whether it was decoded with
// salvage, which the workbench remembers for each snapshot.
export function summarizeSnapshotIntegrity(
  dump: DumpParseResult,
  salvaged: boolean,
): IntegritySummary {
  const recovered = dump.records.length;
  const declared = dump.header.recordCount;
  const sentences = [
    dump.crcValid
      ? 'Snapshot payload CRC verified.'
      : 'Snapshot payload CRC failed or is unavailable.',
    recovered < declared
      ? `Only ${recovered} of ${declared} declared records were recovered.`
      : recovered === declared
        ? 'Recovered record count matches the declared count; overall completeness is unknown.'
        : 'Recovered record count exceeds the declared count; completeness is unknown.',
  ];
  if (salvaged) {
    sentences.push(
      'Salvage mode was enabled when this snapshot was parsed; some checks may have been bypassed.',
    );
  }
  return {
    needsWarning: !dump.crcValid || salvaged || recovered !== declared,
    message: sentences.join(' '),
  };
}
