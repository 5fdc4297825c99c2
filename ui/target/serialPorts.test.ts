import { describe, expect, it } from 'vitest';

import { choosePreferredPort, detectProbeType, type SerialPortEntry } from './serialPorts';

const port = (name: string, extra: Partial<SerialPortEntry> = {}): SerialPortEntry => ({
  name,
  label: name,
  ...extra,
});

describe('serial port recognition', () => {
  it.each([
    ['a native probe type', port('COM1', { probeType: 'J-LINK', vid: 0x0483 }), 'J-LINK'],
    ['the ST vendor id', port('COM2', { vid: 0x0483 }), 'ST-LINK'],
    ['a descriptor word', port('COM3', { vid: 0x10c4, manufacturer: 'SEGGER' }), 'J-LINK'],
    [
      'the J-LINK vendor before CMSIS words',
      port('COM4', { vid: 0x1366, product: 'daplink' }),
      'J-LINK',
    ],
    [
      'descriptor words in any case',
      port('COM7', { vid: 0x10c4, product: 'STM32 STLink' }),
      'ST-LINK',
    ],
    ['a CMSIS-DAP vendor id', port('COM5', { vid: 0x2e8a }), 'CMSIS-DAP'],
    ['a label mentioning usb', port('ttyUSB0', { label: 'ttyUSB0' }), 'USB-UART'],
    ['any vendor id', port('COM6', { vid: 0x10c4 }), 'USB-UART'],
    ['nothing known', port('ttyS0'), null],
  ])('recognises %s', (_name, entry, expected) => {
    expect(detectProbeType(entry)).toBe(expected);
  });

  it.each([
    ['no ports', [], 'COM3', ''],
    [
      'a selected port still listed',
      [port('COM9', { vid: 0x0483 }), port('COM3', { vid: 0x10c4 })],
      'COM3',
      'COM3',
    ],
    [
      'a selected port gone',
      [port('COM9', { vid: 0x10c4 }), port('COM8', { vid: 0x2e8a })],
      'COM3',
      'COM8',
    ],
    [
      'a better probe over an earlier name',
      [port('COM1', { vid: 0x1366 }), port('COM2', { vid: 0x0483 })],
      '',
      'COM2',
    ],
    ['a USB port over one without USB data', [port('COM1'), port('COM9', { vid: 1 })], '', 'COM9'],
    ['equal ranks by name', [port('COM9', { vid: 1 }), port('COM10', { vid: 1 })], '', 'COM10'],
  ])('chooses a port with %s', (_name, ports, selected, expected) => {
    expect(choosePreferredPort(ports, selected)).toBe(expected);
  });
});
