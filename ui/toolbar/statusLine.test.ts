import { describe, expect, it } from 'vitest';

import {
  announcesStatus,
  captureBytesText,
  captureUnavailableReason,
  statusPill,
} from './statusLine';
import type { ToolbarState } from './toolbarRules';

const connectedSerial: ToolbarState = {
  transport: 'UART_SERIAL',
  isLive: false,
  isSerialConnected: true,
  isSerialBusy: false,
  isImportBusy: false,
  nativeEnvironment: true,
  serialPortName: 'COM3',
  tcpEndpoint: '',
};

describe('status line', () => {
  it.each<[string, Partial<ToolbarState>, string, string | null]>([
    ['idle and connected', {}, 'CONNECTED', null],
    [
      'disconnected',
      { isSerialConnected: false },
      'READY',
      'Connect a target to enable hardware capture.',
    ],
    [
      'in a plain browser',
      { nativeEnvironment: false, isSerialConnected: false },
      'READY',
      'Hardware capture requires the desktop app.',
    ],
    // An import blocks the capture but does not make the pill busy.
    ['importing', { isImportBusy: true }, 'CONNECTED', 'Wait for the current operation to finish.'],
    [
      'live and in a target operation',
      { isLive: true, isSerialBusy: true },
      'BUSY',
      'Wait for the current operation to finish.',
    ],
    ['live', { isLive: true }, 'CAPTURING', 'Stop live capture before taking a snapshot.'],
    [
      'on the demo transport, live',
      { transport: 'DEMO_RTOS', isSerialConnected: false, isLive: true },
      'CAPTURING',
      null,
    ],
    [
      'on TCP, disconnected',
      { transport: 'TCP_SOCKET', isSerialConnected: false },
      'READY',
      'Connect a target to enable hardware capture.',
    ],
  ])('%s: pill and capture reason', (_case, change, pill, reason) => {
    const state = { ...connectedSerial, ...change };
    expect(statusPill(state)).toBe(pill);
    expect(captureUnavailableReason(state)).toBe(reason);
  });

  it.each([
    ['Live hardware poll: 2,048 bytes', true, false],
    ['Live hardware poll: 2,048 bytes', false, true],
    ['Target disconnected: Serial device closed', true, true],
    ['Captured live hardware poll: no', true, true],
  ])('announces %j while live is %s: %s', (message, live, announced) => {
    expect(announcesStatus(message, live)).toBe(announced);
  });

  it.each([
    [{ received: 1500, expected: 4000 }, '1,500 / 4,000 B'],
    [{ received: 0, expected: null }, '0 B'],
    [{ received: 1_048_576, expected: 0 }, '1,048,576 / 0 B'],
  ])('counts the bytes of %j', (progress, text) => {
    expect(captureBytesText(progress)).toBe(text);
  });
});
