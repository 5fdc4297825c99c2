// The records of a decoded snapshot, by far the longest table a reply carries, rebuilt as object
// literals of one fixed shape. The engine then makes each object at its final size at once and
// reads each column straight from its typed array, instead of copying a template and filling it
// member by member through a reader per column.

import { finiteOrNull, type ColumnValues, type Table, type TableColumn } from './tableColumns';

// The native writer's columns for a snapshot record, in its order (write_record_table in
// src/protocol/dump_json.cpp). A table with any other columns takes the general rebuild.
const recordColumns = [
  { key: 'fnAddress', kind: 'u32' },
  { key: 'callerSite', kind: 'u32' },
  { key: 'functionName', kind: 'str' },
  { key: 'callerName', kind: 'str' },
  { key: 'sourceLocation', kind: 'str' },
  { key: 'callCount', kind: 'u32' },
  { key: 'totalCycles', kind: 'f64' },
  { key: 'minCycles', kind: 'u32' },
  { key: 'maxCycles', kind: 'u32' },
  { key: 'avgCycles', kind: 'f64' },
  { key: 'jitterCycles', kind: 'u32' },
  { key: 'stddevCycles', kind: 'u32' },
  { key: 'p50Cycles', kind: 'u32' },
  { key: 'p99Cycles', kind: 'u32' },
  { key: 'buckets', kind: 'u32', size: 8 },
] as const satisfies readonly TableColumn[];

// One typed array per column, as a tuple of the columns' length.
type ValuesOf<Columns extends readonly TableColumn[]> = {
  -readonly [C in keyof Columns]: ColumnValues;
};
type RecordColumnValues = ValuesOf<typeof recordColumns>;

// Makes records `start` to `end` from `values`, each column's values for those records.
export type FillRows = (
  records: object[],
  start: number,
  end: number,
  values: ColumnValues[],
) => void;

export function hasRecordColumns(columns: TableColumn[]): boolean {
  return (
    columns.length === recordColumns.length &&
    recordColumns.every((expected: TableColumn, c) => {
      const column = columns[c];
      return (
        column?.key === expected.key &&
        column.kind === expected.kind &&
        (column.size ?? 1) === (expected.size ?? 1)
      );
    })
  );
}

// The rows of a snapshot's record table, or null for any other table.
export function snapshotRecordRows(table: Table): FillRows | null {
  if (!hasRecordColumns(table.columns)) return null;
  const { strings } = table;
  return (records, start, end, values) => {
    const [
      fnAddress,
      callerSite,
      functionName,
      callerName,
      sourceLocation,
      callCount,
      totalCycles,
      minCycles,
      maxCycles,
      avgCycles,
      jitterCycles,
      stddevCycles,
      p50Cycles,
      p99Cycles,
      buckets,
    ] = values as RecordColumnValues;
    for (let i = 0; i < end - start; i++) {
      const b = i * 8;
      records[start + i] = {
        fnAddress: fnAddress[i],
        callerSite: callerSite[i],
        functionName: strings[functionName[i] as number],
        callerName: strings[callerName[i] as number],
        sourceLocation: strings[sourceLocation[i] as number],
        callCount: callCount[i],
        totalCycles: finiteOrNull(totalCycles[i] as number),
        minCycles: minCycles[i],
        maxCycles: maxCycles[i],
        avgCycles: finiteOrNull(avgCycles[i] as number),
        jitterCycles: jitterCycles[i],
        stddevCycles: stddevCycles[i],
        p50Cycles: p50Cycles[i],
        p99Cycles: p99Cycles[i],
        buckets: [
          buckets[b],
          buckets[b + 1],
          buckets[b + 2],
          buckets[b + 3],
          buckets[b + 4],
          buckets[b + 5],
          buckets[b + 6],
          buckets[b + 7],
        ],
      };
    }
  };
}
