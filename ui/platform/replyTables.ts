// Rebuilds the objects of a reply whose long record lists came as tables (see tableColumns.ts).
// The rebuilt objects are those the JSON text would have given: the same members in the same
// order, numbers as doubles, a double that is not finite as null, a member with several values
// per object as a plain array.

import { snapshotRecordRows, type FillRows } from './snapshotRecordRows';
import { finiteOrNull, isTable, tableData, type ColumnValues, type Table } from './tableColumns';

// Objects rebuilt between two chances for the page to paint.
const sliceRecords = 4096;

type Read = (i: number) => unknown;

function columnReader(values: ColumnValues, kind: string, strings: string[]): Read {
  if (kind === 'str') return (i) => strings[values[i] as number];
  if (kind === 'f64') return (i) => finiteOrNull(values[i] as number);
  return (i) => values[i];
}

// Defined, not assigned: a member named "__proto__" must stay a plain member.
function define(target: object, key: string, value: unknown): void {
  Object.defineProperty(target, key, {
    value,
    enumerable: true,
    writable: true,
    configurable: true,
  });
}

// Any table: each record starts as a copy of one with all the members in order, so it is made
// at its final shape at once and filling a member never reshapes it; an own member named
// "__proto__" is then a plain member that assignment fills like any other.
function anyRows(table: Table): FillRows {
  const keys = table.columns.map((c) => c.key);
  const template: Record<string, unknown> = {};
  for (const key of keys) define(template, key, null);
  return (records, start, end, values) => {
    for (let i = start; i < end; i++) records[i] = { ...template };
    // A member at a time, so each loop stores the same member of same-shaped objects.
    table.columns.forEach(({ key, kind, size = 1 }, c) => {
      const one = columnReader(values[c] as ColumnValues, kind, table.strings);
      const read: Read =
        size === 1
          ? one
          : (i) => {
              const list = new Array<unknown>(size);
              for (let k = 0; k < size; k++) list[k] = one(i * size + k);
              return list;
            };
      for (let i = start; i < end; i++)
        (records[i] as Record<string, unknown>)[key] = read(i - start);
    });
  };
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

async function rebuild(table: Table): Promise<object[]> {
  const data = tableData(table);
  const fill = snapshotRecordRows(table) ?? anyRows(table);
  const buffer = data.buffer(Math.min(table.count, sliceRecords));
  const records = new Array<object>(table.count);
  for (let start = 0; start < table.count; start += sliceRecords) {
    if (start > 0) await nextTask();
    const end = Math.min(table.count, start + sliceRecords);
    fill(records, start, end, data.values(start, end, buffer));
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
