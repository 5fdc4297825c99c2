import type { DisplayUnit } from '../model';
import { serialBaudRates, defaultBaudRate } from '../target/linkDefaults';
import { defaultAtRiskPercent, type BudgetOverrideMap } from '../views/budgets/budgets';
import { sanitizeBudgetMap } from '../views/budgets/sanitizeBudgetMap';

export const workspaceKind = 'korvane_workspace';
export const workspaceExtension = '.profproj';
export const workspaceMaxBytes = 1024 * 1024;
const displayUnits: readonly DisplayUnit[] = ['cycles', 'us', 'ms'];

export function isWorkspaceFileName(name: string): boolean {
  return name.toLowerCase().endsWith(workspaceExtension);
}

export interface WorkspaceElf {
  name: string;
  // 64 lower-case hex digits, or null.
  sha256: string | null;
}

export interface WorkspaceSettings {
  serial: { portName: string; baudRate: number };
  displayUnit: DisplayUnit;
  budgets: BudgetOverrideMap;
  warnPercent: number;
  wcetAllowance: number;
  elf: WorkspaceElf | null;
}

// The value when it is a JSON object (not an array), else an empty object.
export function asObject(value: unknown): Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : {};
}

// Reads an own property only: a field named like a prototype member is simply absent.
function field(object: Record<string, unknown>, key: string): unknown {
  return Object.hasOwn(object, key) ? object[key] : undefined;
}

export function serializeWorkspace(settings: WorkspaceSettings, time: Date = new Date()): string {
  const document = {
    schema_version: 1,
    kind: workspaceKind,
    saved_at: time.toISOString(),
    serial: { port_name: settings.serial.portName, baud_rate: settings.serial.baudRate },
    display_unit: settings.displayUnit,
    // Object.fromEntries defines "__proto__" as a plain key; sanitising drops it when read.
    sla: { warn_percent: settings.warnPercent, budgets: Object.fromEntries(settings.budgets) },
    wcet: { allowance_cycles: settings.wcetAllowance },
    elf: settings.elf && { name: settings.elf.name, sha256: settings.elf.sha256 },
  };
  return `${JSON.stringify(document, null, 2)}\n`;
}

function isSafeNonNegativeInteger(value: unknown): value is number {
  return typeof value === 'number' && Number.isSafeInteger(value) && value >= 0;
}

function readElf(value: unknown): WorkspaceElf | null {
  const elf = asObject(value);
  const name = field(elf, 'name');
  if (typeof name !== 'string' || name === '' || name.length > 260) return null;
  const sha256 = field(elf, 'sha256');
  return {
    name,
    sha256: typeof sha256 === 'string' && /^[0-9a-f]{64}$/.test(sha256) ? sha256 : null,
  };
}

export function parseWorkspace(text: string): WorkspaceSettings {
  if (text.length > workspaceMaxBytes) throw new Error('Workspace file is too large.');
  let parsed: unknown;
  try {
    parsed = JSON.parse(text.startsWith('\uFEFF') ? text.slice(1) : text);
  } catch {
    throw new Error('Workspace file is not valid JSON.');
  }
  const document = asObject(parsed);
  if (field(document, 'kind') !== workspaceKind) {
    throw new Error(`Not a Korvane workspace (kind must be "${workspaceKind}").`);
  }
  if (field(document, 'schema_version') !== 1) {
    throw new Error('Unsupported workspace schema_version.');
  }
  const serial = asObject(field(document, 'serial'));
  const sla = asObject(field(document, 'sla'));
  const wcet = asObject(field(document, 'wcet'));
  const portName = field(serial, 'port_name');
  const baudRate = field(serial, 'baud_rate');
  const displayUnit = field(document, 'display_unit');
  const warnPercent = field(sla, 'warn_percent');
  const allowance = field(wcet, 'allowance_cycles');
  return {
    serial: {
      portName: typeof portName === 'string' && portName.length <= 64 ? portName : '',
      baudRate:
        typeof baudRate === 'number' && serialBaudRates.includes(baudRate)
          ? baudRate
          : defaultBaudRate,
    },
    displayUnit: displayUnits.find((unit) => unit === displayUnit) ?? 'cycles',
    budgets: sanitizeBudgetMap(field(sla, 'budgets')),
    warnPercent:
      typeof warnPercent === 'number' &&
      Number.isInteger(warnPercent) &&
      warnPercent >= 1 &&
      warnPercent <= 100
        ? warnPercent
        : defaultAtRiskPercent,
    wcetAllowance: isSafeNonNegativeInteger(allowance) ? allowance : 0,
    elf: readElf(field(document, 'elf')),
  };
}

// What the workspace's firmware is against the ELF now in use, or null without a workspace ELF.
export function describeWorkspaceElf(
  workspaceElf: WorkspaceElf | null,
  loaded: { name: string; sha256: string | null } | null,
): string | null {
  if (!workspaceElf) return null;
  const label = workspaceElf.sha256
    ? `${workspaceElf.name} (SHA-256 ${workspaceElf.sha256.slice(0, 12)}…)`
    : workspaceElf.name;
  if (!loaded) return `Workspace expects firmware ELF ${label}; load it to resolve symbols.`;
  if (!workspaceElf.sha256 || !loaded.sha256) {
    return `Workspace expects ${label}; loaded ${loaded.name} cannot be compared.`;
  }
  return workspaceElf.sha256 === loaded.sha256
    ? `Loaded ELF matches the workspace (${loaded.name}).`
    : `Loaded ELF ${loaded.name} differs from the workspace's ${label}.`;
}
