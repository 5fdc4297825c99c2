// The demo's timeline: six scheduling passes of the three tasks and the idle context.
import {
  streamEventType,
  type StreamEventName,
  type StreamEvent,
  type StreamParseResult,
} from '../model';

type Step = readonly [kind: StreamEventName, ctxId: number, deltaTicks: number, payload: number];

const motorStart: readonly Step[] = [
  ['SWITCH', 1, 20, 1],
  ['ENTER', 1, 15, 0x08001000],
  ['ENTER', 1, 25, 0x08001140],
  ['ENTER', 1, 20, 0x08001280],
  ['EXIT', 1, 140, 0x08001280],
];
// The current-sense interrupt preempts the control loop in every other pass.
const adcInterrupt: readonly Step[] = [
  ['ISR_ENTER', 1, 12, 18],
  ['ISR_EXIT', 1, 75, 18],
];
const motorControl: readonly Step[] = [
  ['ENTER', 1, 18, 0x080013a0],
  ['EXIT', 1, 235, 0x080013a0],
  ['ENTER', 1, 16, 0x080014c0],
  ['EXIT', 1, 125, 0x080014c0],
];
const controlLoopBreach: Step = ['SLA_BREACH', 1, 180, 0x08001140];
const motorEnd: readonly Step[] = [
  ['EXIT', 1, 40, 0x08001140],
  ['EXIT', 1, 30, 0x08001000],
];
const safety: readonly Step[] = [
  ['SWITCH', 2, 24, 2],
  ['ENTER', 2, 18, 0x08002000],
  ['ENTER', 2, 22, 0x08002120],
  ['EXIT', 2, 115, 0x08002120],
  ['ENTER', 2, 20, 0x08002260],
  ['EXIT', 2, 340, 0x08002260],
  ['EXIT', 2, 25, 0x08002000],
];
const telemetry: readonly Step[] = [
  ['SWITCH', 3, 22, 3],
  ['ENTER', 3, 18, 0x08003000],
  ['SYNC_WAIT', 3, 15, 0x20000400],
  ['SYNC_ACQUIRED', 3, 95, 0x20000400],
  ['ENTER', 3, 20, 0x08003180],
  ['ENTER', 3, 15, 0x080032c0],
  ['EXIT', 3, 45, 0x080032c0],
  ['EXIT', 3, 190, 0x08003180],
  ['SYNC_RELEASE', 3, 12, 0x20000400],
  ['EXIT', 3, 28, 0x08003000],
];
const idle: readonly Step[] = [
  ['SWITCH', 0, 16, 0],
  ['SLEEP_ENTER', 0, 10, 1],
  ['SLEEP_EXIT', 0, 260, 250],
];

export const demoPassCount = 6;
// The one pass in which the control loop overruns its budget.
const breachPass = 3;

function demoPassSteps(pass: number): Step[] {
  return [
    ...motorStart,
    ...(pass % 2 === 0 ? adcInterrupt : []),
    ...motorControl,
    ...(pass === breachPass ? [controlLoopBreach] : []),
    ...motorEnd,
    ...safety,
    ...telemetry,
    ...idle,
  ];
}

export function makeDemoStream(): StreamParseResult {
  const events: StreamEvent[] = [];
  let timestampTicks = 0;
  for (let pass = 0; pass < demoPassCount; pass++) {
    for (const [eventName, ctxId, deltaTicks, payload] of demoPassSteps(pass)) {
      timestampTicks += deltaTicks;
      events.push({
        eventType: streamEventType[eventName],
        eventName,
        ctxId,
        deltaTicks,
        payload,
        timestampTicks,
      });
    }
  }
  return {
    events,
    stats: {
      framesReceived: demoPassCount,
      framesValid: demoPassCount,
      framesCrcError: 0,
      droppedFrames: 0,
      corruptBytesSkipped: 0,
    },
  };
}
