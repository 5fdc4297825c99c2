import { describe, expect, it } from 'vitest';

import { rebuildTables } from './replyTables';
import { hasRecordColumns } from './snapshotRecordRows';

type Kind = 'u32' | 'f64' | 'str';
interface ColumnOf {
  key: string;
  kind: Kind;
  size?: number;
}

function define(target: object, key: string, value: unknown) {
  Object.defineProperty(target, key, {
    value,
    enumerable: true,
    writable: true,
    configurable: true,
  });
}

// The native writer's table of `objects` (see lib/json_table.hpp), written here the same way.
function tableOf(columns: ColumnOf[], objects: Record<string, unknown>[]) {
  const strings: string[] = [];
  const chunks: Uint8Array[] = [];
  let length = 0;
  for (const { key, kind, size = 1 } of columns) {
    const pad = (8 - (length % 8)) % 8;
    chunks.push(new Uint8Array(pad));
    const values = objects.flatMap((o) => (size === 1 ? [o[key]] : (o[key] as unknown[])));
    const typed =
      kind === 'f64'
        ? Float64Array.from(values as number[])
        : Uint32Array.from(values, (v) =>
            kind === 'str'
              ? strings.indexOf(v as string) >= 0
                ? strings.indexOf(v as string)
                : strings.push(v as string) - 1
              : (v as number),
          );
    chunks.push(new Uint8Array(typed.buffer));
    length += pad + typed.byteLength;
  }
  let binary = '';
  for (const chunk of chunks) for (const b of chunk) binary += String.fromCharCode(b);
  return {
    __table__: 1,
    count: objects.length,
    columns: columns.map((c) => (c.size ? c : { key: c.key, kind: c.kind })),
    strings,
    data: btoa(binary),
  };
}

describe('rebuildTables', () => {
  const columns: ColumnOf[] = [
    { key: 'id', kind: 'u32' },
    { key: 'name', kind: 'str' },
    { key: 'mean', kind: 'f64' },
    { key: 'counts', kind: 'u32', size: 2 },
  ];
  // Three objects: the u32 column ends off a multiple of 8 bytes, so padding follows it.
  const objects = [
    { id: 7, name: 'main', mean: 1.5, counts: [1, 2] },
    { id: 4294967295, name: 'constructor', mean: -0, counts: [3, 4] },
    { id: 0, name: 'main', mean: 2 ** 60 + 2 ** 8, counts: [0, 4294967295] },
  ];

  it('gives the objects the JSON text would, members in the same order', async () => {
    const reply = { header: { version: 5 }, records: tableOf(columns, objects), crcValid: true };
    const rebuilt = (await rebuildTables(reply)) as typeof reply & { records: typeof objects };
    expect(rebuilt).toEqual({ header: { version: 5 }, records: objects, crcValid: true });
    expect(Object.keys(rebuilt)).toEqual(['header', 'records', 'crcValid']);
    expect(Object.keys(rebuilt.records[0] ?? {})).toEqual(['id', 'name', 'mean', 'counts']);
    expect(Object.is(rebuilt.records[1]?.mean, -0)).toBe(true);
    expect(Array.isArray(rebuilt.records[2]?.counts)).toBe(true);
  });

  it('reads a double that is not finite as null, as JSON writes it', async () => {
    const table = tableOf([{ key: 'mean', kind: 'f64' }], [{ mean: NaN }, { mean: -Infinity }]);
    expect(await rebuildTables(table)).toEqual([{ mean: null }, { mean: null }]);
  });

  it('keeps the order across the slices of a long table', async () => {
    const many = Array.from({ length: 4096 * 2 + 3 }, (_, i) => ({ id: i, name: `f${i % 5}` }));
    const rebuilt = await rebuildTables(tableOf(columns.slice(0, 2), many));
    expect(rebuilt).toEqual(many);
  });

  it('keeps a member named __proto__ a plain member, in a table and holding one', async () => {
    const table = tableOf([{ key: '__proto__', kind: 'u32' }], [{ ['__proto__']: 3 }]);
    // JSON.parse makes "__proto__" an own member, as the page's reply has it.
    const reply = JSON.parse('{"__proto__":null,"other":1}') as Record<string, unknown>;
    Object.defineProperty(reply, '__proto__', { value: table });
    const rebuilt = (await rebuildTables(reply)) as Record<string, unknown>;
    expect(Object.getPrototypeOf(rebuilt)).toBe(Object.prototype);
    const [record] = Object.getOwnPropertyDescriptor(rebuilt, '__proto__')?.value as object[];
    expect(Object.getPrototypeOf(record)).toBe(Object.prototype);
    expect(Object.getOwnPropertyDescriptor(record, '__proto__')?.value).toBe(3);
  });

  // A snapshot's record columns take their own rebuild; a column set that differs from them by
  // one member must take the general one and come out just as right.
  const recordColumns: ColumnOf[] = [
    ...(['fnAddress', 'callerSite'] as const).map((key) => ({ key, kind: 'u32' as const })),
    ...(['functionName', 'callerName', 'sourceLocation'] as const).map((key) => ({
      key,
      kind: 'str' as const,
    })),
    { key: 'callCount', kind: 'u32' },
    { key: 'totalCycles', kind: 'f64' },
    { key: 'minCycles', kind: 'u32' },
    { key: 'maxCycles', kind: 'u32' },
    { key: 'avgCycles', kind: 'f64' },
    ...(['jitterCycles', 'stddevCycles', 'p50Cycles', 'p99Cycles'] as const).map((key) => ({
      key,
      kind: 'u32' as const,
    })),
    { key: 'buckets', kind: 'u32', size: 8 },
  ];
  const edgeDoubles = [NaN, Infinity, -Infinity, -0, 2 ** 60 + 2 ** 8, 0.1];
  const edgeTexts = ['main', 'constructor', '__proto__', ''];
  const readDouble = (v: number, asRead: boolean) => (asRead && !Number.isFinite(v) ? null : v);
  // JSON text that tells -0, NaN and the infinities from 0 and null.
  const exact = (value: unknown) =>
    JSON.stringify(value, (_key, v: unknown) =>
      typeof v === 'number' && (!Number.isFinite(v) || Object.is(v, -0)) ? `number ${v}` : v,
    );
  // Long enough to span two slices; the values cycle through the edge cases. `asRead` gives a
  // double that is not finite as null, as the rebuilt objects have it.
  function recordsFor(columns: ColumnOf[], asRead = false) {
    return Array.from({ length: 4096 + 3 }, (_, i) => {
      const record: Record<string, unknown> = {};
      columns.forEach(({ key, kind, size }, c) => {
        const one = (k: number) =>
          kind === 'str'
            ? edgeTexts[(i + c + k) % edgeTexts.length]
            : kind === 'f64'
              ? readDouble(edgeDoubles[(i + c + k) % edgeDoubles.length] as number, asRead)
              : [0, 1, 2 ** 31, 4294967295][(i + c + k) % 4];
        define(record, key, size ? Array.from({ length: size }, (_, k) => one(k)) : one(0));
      });
      return record;
    });
  }
  const replaced = (at: number, column: ColumnOf) =>
    recordColumns.map((c, i) => (i === at ? column : c));

  it.each<[string, ColumnOf[], boolean]>([
    ["a snapshot's records", recordColumns, true],
    ['one member renamed', replaced(13, { key: 'p95Cycles', kind: 'u32' }), false],
    ['one member of another kind', replaced(9, { key: 'avgCycles', kind: 'u32' }), false],
    ['buckets of another size', replaced(14, { key: 'buckets', kind: 'u32', size: 7 }), false],
    ['a member named __proto__', replaced(4, { key: '__proto__', kind: 'str' }), false],
    ['one member fewer', recordColumns.slice(0, -1), false],
    ['one member more', [...recordColumns, { key: 'slaBreaches', kind: 'u32' }], false],
  ])('rebuilds the objects of %s', async (_name, columns, ownRebuild) => {
    const table = tableOf(columns, recordsFor(columns));
    expect(hasRecordColumns(table.columns as ColumnOf[])).toBe(ownRebuild);
    const rebuilt = (await rebuildTables(table)) as object[];
    expect(exact(rebuilt)).toBe(exact(recordsFor(columns, true)));
    expect(rebuilt.every((r) => Object.getPrototypeOf(r) === Object.prototype)).toBe(true);
  });

  it('rebuilds two tables at once, each from its own data', async () => {
    const sets = [recordColumns, recordColumns.slice(1)];
    const both = await Promise.all(sets.map((c) => rebuildTables(tableOf(c, recordsFor(c)))));
    expect(both.map(exact)).toEqual(sets.map((c) => exact(recordsFor(c, true))));
  });

  it('refuses a table whose data is shorter than its columns', async () => {
    const cut = tableOf(columns, objects);
    cut.data = cut.data.slice(0, 16);
    await expect(rebuildTables(cut)).rejects.toThrow(
      "The table's data holds 12 bytes, fewer than its columns need.",
    );
  });

  it.each([
    ['null', null],
    ['a number', 4],
    ['an array', [{ __table__: 1 }]],
    ['an object without tables', { records: [{ id: 1 }], nested: { deep: { __table__: 1 } } }],
  ])('leaves %s as it is', async (_name, value) => {
    expect(await rebuildTables(structuredClone(value))).toEqual(value);
  });
});
