import { describe, expect, it } from 'vitest';

import type { SerialPortEntry } from '../target/serialPorts';
import type { TransportKind } from '../target/transportKind';
import { probeHint, targetSummary } from './targetMenuTexts';

describe('Target menu texts', () => {
  it.each<[TransportKind, boolean, string, string, string]>([
    ['UART_SERIAL', true, 'COM4', '', 'COM4'],
    ['UART_SERIAL', true, '', '', 'Serial connected'],
    ['TCP_SOCKET', true, 'COM4', ' 10.0.0.2:4567 ', '10.0.0.2:4567'],
    ['TCP_SOCKET', true, '', '  ', 'TCP connected'],
    ['SEGGER_RTT', true, '', '', 'RTT connected'],
    ['UART_SERIAL', false, 'COM4', '', 'Disconnected'],
    ['SEGGER_RTT', false, '', '127.0.0.1:19021', 'Disconnected'],
    ['DEMO_RTOS', false, '', '', 'Demo'],
    ['USB_CDC' as TransportKind, false, '', '', 'Unavailable'],
  ])(
    'summarises %s (connected %s, port %j, endpoint %j) as %j',
    (transport, isSerialConnected, serialPortName, tcpEndpoint, text) => {
      expect(targetSummary({ transport, isSerialConnected, serialPortName, tcpEndpoint })).toBe(
        text,
      );
    },
  );

  const ports: SerialPortEntry[] = [
    {
      name: 'COM3',
      label: 'COM3',
      probeType: 'ST-LINK',
      vid: 0x0483,
      pid: 0x374b,
      serialNumber: '0671FF',
    },
    { name: 'COM5', label: 'COM5', vid: 0x10c4 },
    { name: 'COM6', label: 'USB Serial', pid: 0x1 },
    { name: 'ttyS0', label: 'ttyS0' },
  ];

  it.each([
    ['COM3', { probe: 'ST-LINK', ids: ' (0483:374B)', serial: ' · SN 0671FF' }],
    ['COM5', { probe: 'USB-UART', ids: '', serial: '' }],
    ['COM6', { probe: 'USB-UART', ids: '', serial: '' }],
    ['ttyS0', null],
    ['', null],
    ['COM9', null],
  ])('describes the probe of %j', (name, hint) => {
    expect(probeHint(ports, name)).toEqual(hint);
  });
});
