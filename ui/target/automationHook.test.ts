import { afterEach, describe, expect, it } from 'vitest';

import { automationHookKey, exposeTargetClientsToAutomation } from './automationHook';
import { serialTarget } from './serialTargetClient';
import { tcpTarget } from './tcpTargetClient';

afterEach(() => {
  Reflect.deleteProperty(window, automationHookKey);
  Reflect.deleteProperty(navigator, 'webdriver');
});

describe('exposeTargetClientsToAutomation', () => {
  it.each([
    ['lends nothing to a page no driver controls', false, undefined],
    ['lends the clients under a driver', true, { tcpTarget, serialTarget }],
  ])('%s', (_case, webdriver, lent) => {
    Object.defineProperty(navigator, 'webdriver', { configurable: true, get: () => webdriver });
    exposeTargetClientsToAutomation();
    expect((window as unknown as Record<string, unknown>)[automationHookKey]).toEqual(lent);
  });
});
