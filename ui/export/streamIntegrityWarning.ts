import type { StreamParseResult } from '../model/types';

// The warning shown with a loaded stream that may be incomplete, or null when it is sound.
export function streamIntegrityWarning(
  stream: StreamParseResult | null,
  uncheckedStreams: WeakSet<StreamParseResult>,
): string | null {
  if (!stream) return null;
  const unchecked = uncheckedStreams.has(stream);
  const { framesCrcError, droppedFrames, corruptBytesSkipped } = stream.stats;
  if (!unchecked && framesCrcError === 0 && droppedFrames === 0 && corruptBytesSkipped === 0) {
    return null;
  }
  return (
    'Timeline integrity: ' +
    (unchecked ? 'CRC checking was disabled when imported. ' : '') +
    `${framesCrcError} CRC-error frames, ${droppedFrames} dropped frames, ` +
    `${corruptBytesSkipped} corrupt bytes skipped. The decoded timeline may be incomplete.`
  );
}
