import { invoke } from '../platform';
import { withAutomationPorts } from './automationPorts';
import type { ProbeType, SerialPortEntry } from './serialPortEntry';

export type { ProbeType, SerialPortEntry } from './serialPortEntry';

const probeTypes: readonly ProbeType[] = ['ST-LINK', 'J-LINK', 'CMSIS-DAP', 'USB-UART'];

export async function listSerialPorts(): Promise<SerialPortEntry[]> {
  return withAutomationPorts(await invoke<SerialPortEntry[]>('serial_list_ports'));
}

const containsAny = (text: string, words: readonly string[]) => words.some((w) => text.includes(w));

export function detectProbeType(entry: SerialPortEntry): ProbeType | null {
  if (entry.probeType && probeTypes.includes(entry.probeType)) return entry.probeType;
  const text = `${entry.label} ${entry.manufacturer ?? ''} ${entry.product ?? ''}`.toLowerCase();
  const vid = entry.vid;
  if (vid === 0x0483 || containsAny(text, ['st-link', 'stlink'])) return 'ST-LINK';
  if (vid === 0x1366 || containsAny(text, ['j-link', 'jlink', 'segger'])) return 'J-LINK';
  if (
    (vid !== undefined && [0x0d28, 0x1fc9, 0x2e8a].includes(vid)) ||
    containsAny(text, ['cmsis-dap', 'daplink', 'mcu-link', 'picoprobe'])
  ) {
    return 'CMSIS-DAP';
  }
  if (vid !== undefined || text.includes('usb')) return 'USB-UART';
  return null;
}

export function probeRank(probe: ProbeType | null): number {
  const rank = probe === null ? -1 : probeTypes.indexOf(probe);
  return rank < 0 ? 99 : rank;
}

// The port to select after a listing: the selected one while it is still there, else the
// best-ranked probe.
export function choosePreferredPort(ports: readonly SerialPortEntry[], selected: string): string {
  if (selected && ports.some((p) => p.name === selected)) return selected;
  const ranked = ports
    .map((port) => ({ port, rank: probeRank(detectProbeType(port)) }))
    .sort((a, b) => a.rank - b.rank || a.port.name.localeCompare(b.port.name));
  return ranked[0]?.port.name ?? '';
}
