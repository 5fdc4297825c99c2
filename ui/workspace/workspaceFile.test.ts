import { describe, expect, it } from 'vitest';
import {
  describeWorkspaceElf,
  parseWorkspace,
  serializeWorkspace,
  type WorkspaceSettings,
} from './workspaceFile';

const settings: WorkspaceSettings = {
  serial: { portName: '/dev/ttyACM0', baudRate: 921600 },
  displayUnit: 'us',
  budgets: new Map([
    ['constructor', 400],
    ['FOC_ControlLoop', 1500],
  ]),
  warnPercent: 80,
  wcetAllowance: 25,
  elf: { name: 'fw.elf', sha256: 'a'.repeat(64) },
};

function documentWith(overrides: Record<string, unknown>): string {
  return JSON.stringify({ ...JSON.parse(serializeWorkspace(settings)), ...overrides });
}

describe('workspace files', () => {
  it('writes eight keys in order with two-space indent and a final line feed, and reads them back', () => {
    const text = serializeWorkspace(settings, new Date(Date.UTC(2025, 0, 31, 9, 15)));
    expect(Object.keys(JSON.parse(text))).toEqual([
      'schema_version',
      'kind',
      'saved_at',
      'serial',
      'display_unit',
      'sla',
      'wcet',
      'elf',
    ]);
    expect(text).toContain('\n  "saved_at": "2025-01-31T09:15:00.000Z",\n');
    expect(text.endsWith('}\n')).toBe(true);
    expect(parseWorkspace(`\uFEFF${text}`)).toEqual(settings);
  });

  it('saving twice differs only in the time', () => {
    const first = serializeWorkspace(settings, new Date(0)).replace(/"saved_at": "[^"]*"/, '');
    const second = serializeWorkspace(settings, new Date(1)).replace(/"saved_at": "[^"]*"/, '');
    expect(first).toBe(second);
  });

  it.each([
    ['over 1 MiB', ' '.repeat(1024 * 1024 + 1), 'Workspace file is too large.'],
    ['not JSON', '{', 'Workspace file is not valid JSON.'],
    ['an array', '[]', 'Not a Korvane workspace (kind must be "korvane_workspace").'],
    [
      'kind before version',
      JSON.stringify({ kind: 'x', schema_version: 2 }),
      'Not a Korvane workspace (kind must be "korvane_workspace").',
    ],
    [
      'a text version',
      JSON.stringify({ kind: 'korvane_workspace', schema_version: '1' }),
      'Unsupported workspace schema_version.',
    ],
  ])('refuses %s', (_name, text, message) => {
    expect(() => parseWorkspace(text)).toThrow(message);
  });

  it.each([
    [
      'baud outside the list',
      { serial: { port_name: 'COM3', baud_rate: 115201 } },
      { serial: { portName: 'COM3', baudRate: 115200 } },
    ],
    [
      'a 65-character port name',
      { serial: { port_name: 'p'.repeat(65), baud_rate: 9600 } },
      { serial: { portName: '', baudRate: 9600 } },
    ],
    ['serial as a list', { serial: [] }, { serial: { portName: '', baudRate: 115200 } }],
    ['an unknown unit', { display_unit: 'ns' }, { displayUnit: 'cycles' }],
    ['warn percent 0', { sla: { warn_percent: 0 } }, { warnPercent: 90 }],
    ['warn percent 101', { sla: { warn_percent: 101 } }, { warnPercent: 90 }],
    ['warn percent 50.5', { sla: { warn_percent: 50.5 } }, { warnPercent: 90 }],
    ['allowance -1', { wcet: { allowance_cycles: -1 } }, { wcetAllowance: 0 }],
    ['allowance 1.5', { wcet: { allowance_cycles: 1.5 } }, { wcetAllowance: 0 }],
    [
      'an upper-case ELF hash',
      { elf: { name: 'fw.elf', sha256: 'A'.repeat(64) } },
      { elf: { name: 'fw.elf', sha256: null } },
    ],
    ['an empty ELF name', { elf: { name: '', sha256: 'a'.repeat(64) } }, { elf: null }],
    ['a 261-character ELF name', { elf: { name: 'e'.repeat(261) } }, { elf: null }],
  ])('falls back for %s', (_name, overrides, expected) => {
    expect(parseWorkspace(documentWith(overrides))).toMatchObject(expected);
  });

  it('keeps only well-formed budgets, prototype names filtered', () => {
    const text =
      '{"kind":"korvane_workspace","schema_version":1,"sla":{"budgets":{"__proto__":5,"":3,"f":0,"g":1.5,"h":100,"toString":7}}}';
    expect([...parseWorkspace(text).budgets]).toEqual([
      ['h', 100],
      ['toString', 7],
    ]);
  });

  const elfA = { name: 'fw.elf', sha256: 'a'.repeat(64) };
  it.each([
    [null, elfA, null],
    [
      elfA,
      null,
      'Workspace expects firmware ELF fw.elf (SHA-256 aaaaaaaaaaaa…); load it to resolve symbols.',
    ],
    [
      { name: 'fw.elf', sha256: null },
      elfA,
      'Workspace expects fw.elf; loaded fw.elf cannot be compared.',
    ],
    [
      elfA,
      { name: 'new.elf', sha256: null },
      'Workspace expects fw.elf (SHA-256 aaaaaaaaaaaa…); loaded new.elf cannot be compared.',
    ],
    [
      elfA,
      { name: 'same.elf', sha256: 'a'.repeat(64) },
      'Loaded ELF matches the workspace (same.elf).',
    ],
    [
      elfA,
      { name: 'other.elf', sha256: 'b'.repeat(64) },
      "Loaded ELF other.elf differs from the workspace's fw.elf (SHA-256 aaaaaaaaaaaa…).",
    ],
  ])('describes the ELF %#', (workspaceElf, loaded, text) => {
    expect(describeWorkspaceElf(workspaceElf, loaded)).toBe(text);
  });
});
