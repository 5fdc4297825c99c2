import { describe, expect, it } from 'vitest';

import { describeTargetReply, isTargetAck } from './targetReply';

const status = (enabled: string, hz: string) =>
  `Profiler Status:\r\nEnabled: ${enabled}\r\nFrequency: ${hz} Hz\r\n`;

describe('isTargetAck', () => {
  it.each([
    ['prof-reset', 'OK: profiler reset\n', true],
    ['prof-reset', 'prof-reset\r\nOK: profiler reset\r\n> ', true],
    ['prof-reset', 'OK: profiler reset', false],
    ['prof-reset', 'OK: profiler reset\r', false],
    ['prof-reset', 'echo OK: profiler reset\n', false],
    ['prof-reset', 'ok: profiler reset\n', false],
    ['prof-reset', 'OK: profiler reset.\n', false],
    ['prof-status', status('YES', '48000000'), true],
    ['prof-status', '> Profiler Status:\nEnabled:NO\n\n\n  Frequency:\t1 Hz\n', true],
    ['prof-status', status('yes', '48000000'), false],
    ['prof-status', 'Profiler Status:\nEnabled: YES \nFrequency: 1 Hz\n', false],
    ['prof-status', 'Profiler Status:\nEnabled: YES\nFrequency: 1 Hz', false],
    ['prof-status', 'Profiler Status:\nEnabled: YES\nFrequency: 1Hz\n', false],
    ['prof-status', 'Profiler Status:\nEnabled: YES\nFrequency: -1 Hz\n', false],
    ['prof-status', 'Profiler Status: Enabled: YES\nFrequency: 1 Hz\n', false],
    ['prof-dump', status('NO', '0'), true],
    ['prof-status', 'OK: profiler reset\n', false],
  ])('%s answered %j: %s', (command, reply, expected) => {
    expect(isTargetAck(command, reply)).toBe(expected);
  });
});

describe('describeTargetReply', () => {
  it('words a reset', () => {
    expect(describeTargetReply('prof-reset', 'OK: profiler reset\r\n')).toBe(
      'Hardware counters reset. Existing Korvane captures are unchanged; capture again to refresh.',
    );
  });

  it.each([
    [status('YES', '48000000'), 'Target status: Enabled YES; 48.0 MHz (48,000,000 Hz).'],
    [status('NO', '32768'), 'Target status: Enabled NO; 0.0 MHz (32,768 Hz).'],
    [status('YES', '16777216'), 'Target status: Enabled YES; 16.8 MHz (16,777,216 Hz).'],
    [status('NO', '9007199254740991'), /^Target status: Enabled NO; 9007199254\.7 MHz \(9,007,/],
  ])('words the status %j', (reply, expected) => {
    expect(describeTargetReply('prof-status', reply)).toMatch(expected);
  });

  it.each([
    ['prof-status', ' \r\n\t ', 'Missing or invalid prof-status acknowledgement: (empty response)'],
    ['prof-reset', '  ERR: busy\r\n', 'Missing or invalid prof-reset acknowledgement: ERR: busy'],
    ['prof-status', status('YES', '0'), 'Target reported an invalid clock frequency.'],
    ['prof-status', status('YES', '0000'), 'Target reported an invalid clock frequency.'],
    [
      'prof-status',
      status('YES', '9007199254740992'),
      'Target reported an invalid clock frequency.',
    ],
    ['prof-status', status('YES', '9'.repeat(400)), 'Target reported an invalid clock frequency.'],
  ])('refuses %s answered %j', (command, reply, message) => {
    expect(() => describeTargetReply(command, reply)).toThrow(new Error(message));
  });

  it('takes the first frequency and enabled lines of the reply', () => {
    const reply = `Enabled: NO\nFrequency: 1000000 Hz\n${status('YES', '48000000')}`;
    expect(describeTargetReply('prof-status', reply)).toBe(
      'Target status: Enabled NO; 1.0 MHz (1,000,000 Hz).',
    );
  });
});
