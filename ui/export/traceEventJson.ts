import type { TimelineSpan } from '../views/timeline/timelineSpans';

// Chrome trace-event format, JSON object form: metadata events naming the process and one
// thread per lane, then one complete ("X") event per span.
interface SpanEvent {
  name: string;
  cat: TimelineSpan['laneCategory'];
  ph: 'X';
  pid: 1;
  tid: number;
  ts: number;
  dur: number;
  // Added last, so it is written last.
  args?: { sla_breach: true };
}

type TraceEvent =
  | { name: 'process_name' | 'thread_name'; ph: 'M'; pid: 1; tid: number; args: { name: string } }
  | SpanEvent;

// Microseconds at a positive clock (fractions kept); raw ticks without one.
function traceTime(ticks: number, frequency: number): number {
  return frequency > 0 ? (ticks * 1_000_000) / frequency : ticks;
}

export function buildTraceEventJson(spans: readonly TimelineSpan[], frequency: number): string {
  // Lanes are numbered in order of their first span.
  const laneNumbers = new Map<string, number>();
  const threadEvents: TraceEvent[] = [];
  for (const span of spans) {
    if (laneNumbers.has(span.laneId)) continue;
    const tid = laneNumbers.size + 1;
    laneNumbers.set(span.laneId, tid);
    threadEvents.push({ name: 'thread_name', ph: 'M', pid: 1, tid, args: { name: span.laneName } });
  }
  const spanEvents = spans.map((span): TraceEvent => {
    const event: SpanEvent = {
      name: span.label,
      cat: span.laneCategory,
      ph: 'X',
      pid: 1,
      tid: laneNumbers.get(span.laneId) ?? 0,
      ts: traceTime(span.startTicks, frequency),
      dur: traceTime(span.durationTicks, frequency),
    };
    if (span.isSlaBreach) event.args = { sla_breach: true };
    return event;
  });
  const traceEvents: TraceEvent[] = [
    { name: 'process_name', ph: 'M', pid: 1, tid: 0, args: { name: 'Korvane' } },
    ...threadEvents,
    ...spanEvents,
  ];
  return JSON.stringify({ traceEvents, displayTimeUnit: 'ns' });
}
