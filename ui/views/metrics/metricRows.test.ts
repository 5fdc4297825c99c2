import { describe, expect, it } from 'vitest';

import type { DumpRecord } from '../../model';
import {
  filterRecordIndices,
  lazily,
  metricSearchText,
  shareOfTotal,
  sortedRecordIndices,
  totalCyclesOf,
  type MetricSortKey,
  type SortDirection,
} from './metricRows';
import { metricRecord } from '../../model/testing/snapshots';

const records: DumpRecord[] = [
  metricRecord({
    fnAddress: 0x08001000,
    functionName: 'uart_isr',
    callerName: 'vector_table',
    sourceLocation: 'drivers/uart.c:40',
    totalCycles: 500,
    callCount: 3,
  }),
  metricRecord({
    fnAddress: 0x00000a0c,
    functionName: 'Scheduler',
    callerName: 'main',
    sourceLocation: 'rtos/sched.c:12',
    totalCycles: 900,
    callCount: 3,
  }),
  metricRecord({
    fnAddress: 0x20000000,
    functionName: 'crc_update',
    callerName: 'uart_isr',
    sourceLocation: 'lib/crc.c:7',
    totalCycles: 500,
    callCount: 1,
  }),
  metricRecord({
    fnAddress: 0x08001000,
    functionName: 'uart_isr',
    callerName: 'dma_done',
    sourceLocation: 'drivers/uart.c:40',
    totalCycles: 100,
    callCount: 3,
  }),
];
const search = lazily(() => metricSearchText(records));
const all = records.map((_, i) => i);

describe('metrics filter', () => {
  it.each<[string, string, number[]]>([
    ['empty', '', [0, 1, 2, 3]],
    ['white space only', '   ', [0, 1, 2, 3]],
    ['a name, any case, trimmed', '  SCHED ', [1]],
    // The address rule: lower-case hex without leading zeros, behind "0x".
    ['an address without leading zeros', '8001000', [0, 3]],
    ['an address with its prefix', '0x8001000', [0, 3]],
    ['the displayed form with a leading zero', '0x08001000', []],
    ['upper-case hex is lower-cased first', '0XA0C', [1]],
    // A caller match keeps every edge with that caller, across functions.
    ['a caller name', 'uart_isr', [0, 2, 3]],
    ['a source file', 'crc.c', [2]],
    ['nothing matches', 'zzz', []],
  ])('%s: %j', (_name, text, expected) => {
    expect(filterRecordIndices(all, search, text)).toEqual(expected);
  });

  it('keeps matches on their own records when lower-casing lengthens a name', () => {
    // U+0130 lower-cases to two code units, which would shift every later record's offsets.
    const names = [
      metricRecord({ functionName: 'İnit' }),
      metricRecord({ functionName: 'uart', callerName: 'x', sourceLocation: '' }),
    ];
    const texts = lazily(() => metricSearchText(names));
    expect(filterRecordIndices([0, 1], texts, 'uart')).toEqual([1]);
    expect(filterRecordIndices([0, 1], texts, 'i̇nit')).toEqual([0]);
    expect(filterRecordIndices([0, 1], texts, 'main')).toEqual([0]);
  });
});

describe('metrics sort', () => {
  it.each<[MetricSortKey, SortDirection, number[]]>([
    // Ties keep snapshot order in both directions.
    ['totalCycles', 'desc', [1, 0, 2, 3]],
    ['totalCycles', 'asc', [3, 0, 2, 1]],
    ['callCount', 'desc', [0, 1, 3, 2]],
    ['callCount', 'asc', [2, 0, 1, 3]],
    // Text sorts with the locale's collation: case does not split the alphabet.
    ['functionName', 'asc', [2, 1, 0, 3]],
    ['functionName', 'desc', [0, 3, 1, 2]],
  ])('%s %s', (key, direction, expected) => {
    expect(sortedRecordIndices(records, key, direction)).toEqual(expected);
  });

  it('is stable for a large run of equal keys', () => {
    const many = Array.from({ length: 5000 }, (_, i) =>
      metricRecord({ fnAddress: i, maxCycles: i % 2 }),
    );
    const order = sortedRecordIndices(many, 'maxCycles', 'desc');
    const ones = order.slice(0, 2500);
    expect(ones).toEqual([...ones].sort((a, b) => a - b));
    expect(ones.every((i) => i % 2 === 1)).toBe(true);
  });
});

describe('share of total', () => {
  it('divides by the whole snapshot, and by 1 when it holds no cycles', () => {
    expect(shareOfTotal(records[1] as DumpRecord, totalCyclesOf(records))).toBe(45);
    const idle = [metricRecord({ totalCycles: 0 }), metricRecord({ totalCycles: 0 })];
    expect(shareOfTotal(idle[0] as DumpRecord, totalCyclesOf(idle)).toFixed(1)).toBe('0.0');
  });
});
