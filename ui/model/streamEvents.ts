// Stream event codes both ways. DROP (5) has a name but no entry by name: nothing in the front
// end creates or tests it.
export const streamEventType = {
  ENTER: 1,
  EXIT: 2,
  SWITCH: 3,
  EPOCH: 4,
  SYNC: 6,
  SLA_BREACH: 7,
  ISR_ENTER: 8,
  ISR_EXIT: 9,
  SYNC_WAIT: 10,
  SYNC_ACQUIRED: 11,
  SYNC_RELEASE: 12,
  SLEEP_ENTER: 13,
  SLEEP_EXIT: 14,
} as const;

export type StreamEventName = keyof typeof streamEventType;

export const streamEventNames: Readonly<Record<number, string>> = Object.freeze({
  1: 'ENTER',
  2: 'EXIT',
  3: 'SWITCH',
  4: 'EPOCH',
  5: 'DROP',
  6: 'SYNC',
  7: 'SLA_BREACH',
  8: 'ISR_ENTER',
  9: 'ISR_EXIT',
  10: 'SYNC_WAIT',
  11: 'SYNC_ACQUIRED',
  12: 'SYNC_RELEASE',
  13: 'SLEEP_ENTER',
  14: 'SLEEP_EXIT',
});
