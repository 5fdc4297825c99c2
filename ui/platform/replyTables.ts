// Rebuilds the objects of a reply whose long record lists came as tables (the native core's
// lib/json_table.hpp): the member names once, each member's values as a column of binary
// numbers, the texts once each. The rebuilt objects are those the JSON text would have given:
// the same members in the same order, numbers as doubles, a double that is not finite as null,
// a member with several values per object as a plain array.

import { fromBase64 } from './base64';

interface TableColumn {
  key: string;
  kind: 'u32' | 'f64' | 'str';
  size?: number;
}

interface Table {
  __table__: 1;
  count: number;
  columns: TableColumn[];
  strings: string[];
  data: string;
}

// Objects rebuilt between two chances for the page to paint.
const sliceRecords = 4096;

function isTable(value: unknown): value is Table {
  return typeof value === 'object' && value !== null && '__table__' in value;
}

type Read = (i: number) => unknown;

// One reader per column over its stretch of the data, which starts at a multiple of 8 bytes.
function columnReaders(table: Table, buffer: ArrayBuffer): Read[] {
  let at = 0;
  return table.columns.map(({ kind, size = 1 }) => {
    at = Math.ceil(at / 8) * 8;
    const n = table.count * size;
    const values =
      kind === 'f64' ? new Float64Array(buffer, at, n) : new Uint32Array(buffer, at, n);
    at += n * values.BYTES_PER_ELEMENT;
    const one: Read =
      kind === 'str'
        ? (i) => table.strings[values[i] as number]
        : kind === 'f64'
          ? (i) => {
              const v = values[i] as number;
              return Number.isFinite(v) ? v : null;
            }
          : (i) => values[i];
    if (size === 1) return one;
    return (i) => {
      const list = new Array<unknown>(size);
      for (let k = 0; k < size; k++) list[k] = one(i * size + k);
      return list;
    };
  });
}

// Yields to the page so it can paint between slices of a long rebuild. A message rather than a
// zero timer: nested timers are held back to 4 ms each.
function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    const { port1, port2 } = new MessageChannel();
    port1.onmessage = () => {
      port1.close();
      resolve();
    };
    port2.postMessage(null);
  });
}

// Defined, not assigned: a member named "__proto__" must stay a plain member.
function define(target: Record<string, unknown>, key: string, value: unknown): void {
  Object.defineProperty(target, key, {
    value,
    enumerable: true,
    writable: true,
    configurable: true,
  });
}

async function rebuild(table: Table): Promise<Record<string, unknown>[]> {
  const reads = columnReaders(table, fromBase64(table.data).buffer as ArrayBuffer);
  const keys = table.columns.map((c) => c.key);
  // Every record starts as a copy of one with all the members in order, so it is made at its
  // final shape at once and filling a member never reshapes it; an own member named
  // "__proto__" is then a plain member that assignment fills like any other.
  const template: Record<string, unknown> = {};
  for (const key of keys) define(template, key, null);
  const records = new Array<Record<string, unknown>>(table.count);
  for (let start = 0; start < table.count; start += sliceRecords) {
    if (start > 0) await nextTask();
    const end = Math.min(table.count, start + sliceRecords);
    for (let i = start; i < end; i++) records[i] = { ...template };
    // A member at a time, so each loop stores the same member of same-shaped objects.
    for (let c = 0; c < keys.length; c++) {
      const key = keys[c] as string;
      const read = reads[c] as Read;
      for (let i = start; i < end; i++) (records[i] as Record<string, unknown>)[key] = read(i);
    }
  }
  return records;
}

// The reply with each table among its members (or the reply itself, when it is one) rebuilt
// into its array of objects; any other value as it is.
export async function rebuildTables(value: unknown): Promise<unknown> {
  if (isTable(value)) return rebuild(value);
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return value;
  const members = value as Record<string, unknown>;
  for (const key of Object.keys(members)) {
    const member = members[key];
    if (isTable(member)) define(members, key, await rebuild(member));
  }
  return value;
}
