import { afterEach, describe, expect, it } from 'vitest';

import { installFakeNativeHost } from '../platform/testing/fakeNativeHost';

import { automationHookKey, exposeTargetClientsToAutomation } from './automationHook';
import { addAutomationSerialPort } from './automationPorts';
import { listSerialPorts } from './serialPorts';
import { serialTarget } from './serialTargetClient';
import { tcpTarget } from './tcpTargetClient';

afterEach(() => {
  Reflect.deleteProperty(window, automationHookKey);
  Reflect.deleteProperty(navigator, 'webdriver');
});

describe('exposeTargetClientsToAutomation', () => {
  it.each([
    ['lends nothing to a page no driver controls', false, undefined],
    [
      'lends the clients under a driver',
      true,
      { tcpTarget, serialTarget, addSerialPort: addAutomationSerialPort },
    ],
  ])('%s', (_case, webdriver, lent) => {
    Object.defineProperty(navigator, 'webdriver', { configurable: true, get: () => webdriver });
    exposeTargetClientsToAutomation();
    expect((window as unknown as Record<string, unknown>)[automationHookKey]).toEqual(lent);
  });
});

it('lists a port the driver added after the native ones, once', async () => {
  const host = installFakeNativeHost();
  host.scripts.set('serial_list_ports', () => [{ name: '/dev/ttyACM0', label: '/dev/ttyACM0' }]);
  addAutomationSerialPort('/dev/pts/7');
  addAutomationSerialPort('/dev/pts/7');
  expect((await listSerialPorts()).map((port) => port.name)).toEqual([
    '/dev/ttyACM0',
    '/dev/pts/7',
  ]);
  host.uninstall();
});
