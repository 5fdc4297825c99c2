// A long stream for benchmarks: the demo's passes repeated back to back until it holds the
// requested number of events.
import type { StreamEvent, StreamParseResult } from '../../../model';

export function repeatedStream(template: StreamParseResult, eventCount: number): StreamParseResult {
  const pattern = template.events;
  const periodTicks = pattern.at(-1)?.timestampTicks ?? 0;
  const events: StreamEvent[] = new Array(eventCount);
  for (let i = 0; i < eventCount; i++) {
    const source = pattern[i % pattern.length];
    if (!source) break;
    const round = Math.floor(i / pattern.length);
    events[i] = { ...source, timestampTicks: source.timestampTicks + round * periodTicks };
  }
  return { events, stats: template.stats };
}
