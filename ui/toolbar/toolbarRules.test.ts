import { describe, expect, it } from 'vitest';

import { toolbarEnabling, type ToolbarControl, type ToolbarState } from './toolbarRules';

const idleSerial: ToolbarState = {
  transport: 'UART_SERIAL',
  isLive: false,
  isSerialConnected: false,
  isSerialBusy: false,
  isImportBusy: false,
  nativeEnvironment: true,
  serialPortName: 'COM3',
  tcpEndpoint: '127.0.0.1:4567',
};

const enabled = (state: ToolbarState) =>
  Object.entries(toolbarEnabling(state))
    .filter(([, on]) => on)
    .map(([control]) => control as ToolbarControl);

// Usable whenever nothing runs and no link is open, whatever the transport.
const settings: ToolbarControl[] = ['transport', 'baudRate', 'serialPort', 'endpoint'];
const always: ToolbarControl[] = ['fileChoosers', 'watchFile', 'demoToggle', 'salvage'];

describe('toolbar and Target menu enabling', () => {
  it.each<[string, Partial<ToolbarState>, ToolbarControl[]]>([
    [
      'serial, disconnected, a port chosen',
      {},
      [...always, ...settings, 'refreshPorts', 'connect'],
    ],
    ['serial, no port chosen', { serialPortName: '' }, [...always, ...settings, 'refreshPorts']],
    [
      'serial, connected',
      { isSerialConnected: true },
      [...always, 'capture', 'live', 'connect', 'queryStatus', 'resetCounters'],
    ],
    // The pill still reads CONNECTED, but nothing may start beside the import.
    ['serial, connected, an import runs', { isSerialConnected: true, isImportBusy: true }, []],
    [
      'connected, live capture runs',
      { isSerialConnected: true, isLive: true },
      ['fileChoosers', 'live', 'demoToggle', 'salvage', 'connect'],
    ],
    [
      'connected, live capture and a target operation run',
      { isSerialConnected: true, isLive: true, isSerialBusy: true },
      ['live'],
    ],
    ['serial, disconnected, a target operation runs', { isSerialBusy: true }, []],
    ['plain browser, serial', { nativeEnvironment: false }, [...always, ...settings]],
    [
      'plain browser, demo transport',
      { nativeEnvironment: false, transport: 'DEMO_RTOS' },
      [...always, 'live', ...settings],
    ],
    ['demo transport, an import runs', { transport: 'DEMO_RTOS', isImportBusy: true }, []],
    [
      'TCP, endpoint of blanks',
      { transport: 'TCP_SOCKET', tcpEndpoint: '   ' },
      [...always, ...settings, 'refreshPorts'],
    ],
    [
      'RTT, an endpoint typed',
      { transport: 'SEGGER_RTT', tcpEndpoint: ' 10.0.0.2:19021 ', serialPortName: '' },
      [...always, ...settings, 'refreshPorts', 'connect'],
    ],
    [
      'TCP, connected',
      { transport: 'TCP_SOCKET', isSerialConnected: true },
      [...always, 'capture', 'live', 'connect', 'queryStatus', 'resetCounters'],
    ],
  ])('%s', (_case, change, expected) => {
    expect(enabled({ ...idleSerial, ...change }).sort()).toEqual([...expected].sort());
  });
});
