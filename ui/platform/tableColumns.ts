// The table form of a long record list in a reply (the native core's lib/json_table.hpp): the
// member names once, each member's values as a column of binary numbers, the texts once each.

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

export type ColumnValues = Uint32Array | Float64Array;

export function isTable(value: unknown): value is Table {
  return typeof value === 'object' && value !== null && '__table__' in value;
}

// Each column's values over its stretch of `bytes`, which starts at a multiple of 8 bytes.
// `bytes` may sit in a larger buffer that still holds an earlier table, so a short stretch is
// refused here rather than read past.
export function columnValues(table: Table, bytes: Uint8Array): ColumnValues[] {
  let at = 0;
  return table.columns.map(({ kind, size = 1 }) => {
    at = Math.ceil(at / 8) * 8;
    const n = table.count * size;
    const width = kind === 'f64' ? 8 : 4;
    if (at + n * width > bytes.length) {
      throw new Error(`The table's data holds ${bytes.length} bytes, fewer than its columns need.`);
    }
    const offset = bytes.byteOffset + at;
    at += n * width;
    return kind === 'f64'
      ? new Float64Array(bytes.buffer, offset, n)
      : new Uint32Array(bytes.buffer, offset, n);
  });
}

// A double as JSON gives it back: one that is not finite was written as null.
export function finiteOrNull(v: number): number | null {
  return Number.isFinite(v) ? v : null;
}
