import type { SerialPortEntry } from './serialPortEntry';

const added: SerialPortEntry[] = [];

// Ports that a WebDriver-controlled page adds to the native listing. The end-to-end tests serve
// the simulated target on a pseudo-terminal, which the system's port enumeration never lists;
// only the automation hook adds entries, so a page no driver controls lists the native ports.
export function addAutomationSerialPort(name: string): void {
  if (!added.some((port) => port.name === name)) added.push({ name, label: name });
}

export function withAutomationPorts(ports: SerialPortEntry[]): SerialPortEntry[] {
  return added.length === 0 ? ports : [...ports, ...added];
}
