// Stream events for timeline tests, written as (kind, context, time, payload) with absolute times.
import {
  streamEventNames,
  streamEventType,
  type StreamEvent,
  type StreamEventName,
} from '../../../model';

export type EventStep = readonly [
  kind: StreamEventName | 'DROP',
  ctxId: number,
  timestampTicks: number,
  payload?: number,
];

export function streamEvents(steps: readonly EventStep[]): StreamEvent[] {
  let previous = 0;
  return steps.map(([kind, ctxId, timestampTicks, payload = 0]) => {
    const eventType = kind === 'DROP' ? 5 : streamEventType[kind];
    const event = {
      eventType,
      eventName: streamEventNames[eventType] ?? kind,
      ctxId,
      deltaTicks: timestampTicks - previous,
      payload,
      timestampTicks,
    };
    previous = timestampTicks;
    return event;
  });
}
