// The table form of a long record list in a reply (the native core's lib/json_table.hpp): the
// member names once, each member's values as a column of binary numbers, the texts once each.

import { base64Into, base64Length } from './base64';

export interface TableColumn {
  key: string;
  kind: 'u32' | 'f64' | 'str';
  size?: number;
}

export interface Table {
  __table__: 1;
  count: number;
  columns: TableColumn[];
  strings: string[];
  data: string;
}

// Values of one column for a stretch of records, the first of the stretch at index 0.
export type ColumnValues = Uint32Array | Float64Array;

export function isTable(value: unknown): value is Table {
  return typeof value === 'object' && value !== null && '__table__' in value;
}

// Where a column's values lie in the data: from `offset`, `bytes` for each record.
interface ColumnPlace {
  kind: TableColumn['kind'];
  size: number;
  bytes: number;
  offset: number;
}

// Decodes the data a stretch of records at a time: the whole of it at once would take a fresh
// buffer of megabytes for every reply, which costs the page more than decoding does.
export interface TableData {
  // Room for `records` records.
  buffer(records: number): Uint8Array;
  // Each column's values for records `start` to `end`, decoded into `buffer`.
  values(start: number, end: number, buffer: Uint8Array): ColumnValues[];
}

// Each column starts at a multiple of 8 bytes. A table whose data is shorter than its columns
// is refused here, before any record is made.
export function tableData(table: Table): TableData {
  let at = 0;
  const places = table.columns.map(({ kind, size = 1 }): ColumnPlace => {
    const offset = Math.ceil(at / 8) * 8;
    const bytes = (kind === 'f64' ? 8 : 4) * size;
    at = offset + table.count * bytes;
    return { kind, size, bytes, offset };
  });
  const length = base64Length(table.data);
  if (at > length) {
    throw new Error(`The table's data holds ${length} bytes, fewer than its columns need.`);
  }
  const recordBytes = places.reduce((sum, p) => sum + p.bytes, 0);
  return {
    // Past its values, a column may take up to 2 bytes of the base64 group it starts in, 2 of
    // the one it ends in, and 7 to bring its values to their alignment.
    buffer: (records) => new Uint8Array(records * recordBytes + places.length * 16),
    values(start, end, buffer) {
      let into = 0;
      return places.map(({ kind, size, bytes, offset }) => {
        const from = offset + start * bytes;
        const to = offset + end * bytes;
        // Base64 decodes in groups of 4 characters to 3 bytes.
        const group = Math.floor(from / 3);
        const lead = from - group * 3;
        into = Math.ceil((into + lead) / 8) * 8 - lead;
        base64Into(table.data.slice(group * 4, Math.ceil(to / 3) * 4), buffer.subarray(into));
        const n = (end - start) * size;
        const values =
          kind === 'f64'
            ? new Float64Array(buffer.buffer, buffer.byteOffset + into + lead, n)
            : new Uint32Array(buffer.buffer, buffer.byteOffset + into + lead, n);
        into += Math.ceil(to / 3) * 3 - group * 3;
        return values;
      });
    },
  };
}

// A double as JSON gives it back: one that is not finite was written as null.
export function finiteOrNull(v: number): number | null {
  return Number.isFinite(v) ? v : null;
}
