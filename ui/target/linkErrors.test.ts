import { describe, expect, it } from 'vitest';

import { errorMessage } from '../platform';
import { isConnectionLostError } from './linkErrors';

describe('isConnectionLostError', () => {
  it.each([
    new Error('Serial port is not open'),
    new Error('TCP socket is not open'),
    'Serial port is not connected',
    'TCP socket is not connected',
    'Cannot clear serial input: Input/output error',
    'Cannot clear TCP input: Connection reset by peer',
    'Cannot send prof-dump: Broken pipe',
    'cannot flush prof-status: timed out',
    'Serial capture read failed: Input/output error',
    'TCP capture read failed: Connection reset by peer',
    'Serial device closed during capture',
    'TCP target closed connection during capture',
    'USB device has been removed',
    'the device disconnected',
    'Device Removed',
    'NetworkError when attempting to fetch resource.',
    { toString: () => 'tcp socket is NOT OPEN' },
  ])('reads %s as a lost link', (failure) => {
    expect(isConnectionLostError(failure)).toBe(true);
  });

  it.each([
    'No telemetry response received from TCP target',
    'No telemetry response received from target',
    'Serial capture exceeds 4 MiB',
    'Disconnect the current TCP target before connecting',
    'Serial capture timeout must be between 100 and 10000 ms',
    new Error('Incomplete PROF-BIN response (120 bytes received).'),
    'Cannot open COM3: Permission denied',
    // The phrases must start a word.
    'Multiserial capture read failed',
    'HTTPtcp target closed',
    null,
    undefined,
  ])('does not read %s as a lost link', (failure) => {
    expect(isConnectionLostError(failure)).toBe(false);
  });

  it('sees the error name as well as the message', () => {
    const failure = new Error('Load failed');
    failure.name = 'NetworkError';
    expect(isConnectionLostError(failure)).toBe(true);
  });
});

describe('errorMessage', () => {
  it.each([
    [new Error('Serial port is not open'), 'Serial port is not open'],
    ['TCP socket is not connected', 'TCP socket is not connected'],
    [42, '42'],
    [undefined, 'undefined'],
  ])('gives %s as %s', (failure, text) => {
    expect(errorMessage(failure)).toBe(text);
  });
});
