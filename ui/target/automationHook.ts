import { addAutomationSerialPort } from './automationPorts';
import { serialTarget } from './serialTargetClient';
import { tcpTarget } from './tcpTargetClient';

export const automationHookKey = '__KORVANE_TARGET__';

// Under WebDriver control (the app's end-to-end tests, which start it with --automation) the page
// lends its transport clients to the driver, so a test can run them against a simulated target,
// and lets it add a pseudo-terminal to the serial port listing. A page that no driver controls
// exposes nothing.
export function exposeTargetClientsToAutomation(): void {
  if (typeof navigator === 'undefined' || !navigator.webdriver) return;
  (window as unknown as Record<string, unknown>)[automationHookKey] = {
    tcpTarget,
    serialTarget,
    addSerialPort: addAutomationSerialPort,
  };
}
