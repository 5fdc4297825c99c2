/// <reference types="node" />
// @vitest-environment node
// The front-end decoders against the native commands, through the native test harness.
import { describe, expect, it } from 'vitest';

import { rebuildTables } from '../platform/replyTables';
import { snapshotRecordRows } from '../platform/snapshotRecordRows';
import type { Table } from '../platform/tableColumns';
import { crc32 } from './crc32';
import { encodeProfV5 } from './encodeProfV5';
import { parseDumpFallback } from './parseDumpFallback';
import { parseStreamFallback } from './parseStreamFallback';
import { buildProf } from './testing/buildProf';
import { mutatedSnapshot, mutatedStream, randomProfSpec } from './testing/generate';
import { comparable, fallbackReply } from './testing/nativeDifferences';
import { dumpCall, invokeNative, streamCall } from './testing/nativeInvoke';
import { seededRandom } from './testing/random';
import type { DumpParseResult, StreamParseResult } from './types';

const cases = 1200;

describe('front-end decoders against the native ones', { timeout: 60_000 }, () => {
  it(`agree on ${cases} damaged snapshots, strictly and with salvage`, () => {
    const rng = seededRandom(0x5eed_0001);
    const inputs = Array.from({ length: cases }, () => mutatedSnapshot(rng));
    const calls = inputs.flatMap((bytes) => [dumpCall(bytes, false), dumpCall(bytes, true)]);
    const native = invokeNative<DumpParseResult>(calls);
    let decoded = 0;
    inputs.forEach((bytes, i) => {
      [false, true].forEach((salvage, s) => {
        const reply = fallbackReply(bytes, salvage);
        if ('ok' in reply) decoded++;
        expect(comparable(reply, 'fallback'), `case ${i}, salvage ${salvage}`).toEqual(
          comparable(native[2 * i + s] ?? { err: 'no reply' }, 'native'),
        );
      });
    });
    // The mix must reach the record decoding often, not only the early refusals.
    expect(decoded).toBeGreaterThan(cases / 2);
  });

  it(`agree on ${cases} damaged streams, with and without CRC checks`, () => {
    const rng = seededRandom(0x5eed_0002);
    const inputs = Array.from({ length: cases }, () => mutatedStream(rng));
    const calls = inputs.flatMap((bytes) => [streamCall(bytes, true), streamCall(bytes, false)]);
    const native = invokeNative<StreamParseResult>(calls);
    inputs.forEach((bytes, i) => {
      [true, false].forEach((verifyCrc, v) => {
        expect({ ok: parseStreamFallback(bytes, verifyCrc) }, `case ${i}`).toEqual(
          native[2 * i + v],
        );
      });
    });
  });
});

describe('the table form of a decoded snapshot', { timeout: 60_000 }, () => {
  it('rebuilds to the very objects of the JSON form, members in the same order', async () => {
    const rng = seededRandom(0x5eed_0004);
    // Damaged ones reach salvage and refusals; the long one spans several rebuild slices.
    const inputs = [
      ...Array.from({ length: 40 }, () => mutatedSnapshot(rng)),
      ...Array.from({ length: 20 }, () => buildProf(randomProfSpec(rng))),
      buildProf({ ...randomProfSpec(rng, 5), records: Array.from({ length: 9000 }, () => ({})) }),
    ];
    const calls = inputs.flatMap((bytes) =>
      [false, true].flatMap((salvage) => {
        const call = dumpCall(bytes, salvage);
        return [call, { ...call, replyForm: 'table' as const }];
      }),
    );
    const replies = invokeNative<DumpParseResult>(calls);
    for (let i = 0; i < replies.length; i += 2) {
      const [objects, table] = [replies[i], replies[i + 1]];
      if (table && 'ok' in table) {
        // The native writer's columns are the ones the page rebuilds on its fast path: were the
        // two lists to drift apart, the values would still agree, only slower.
        expect(
          snapshotRecordRows(table.ok.records as unknown as Table),
          `call ${i}`,
        ).not.toBeNull();
        table.ok = (await rebuildTables(table.ok)) as DumpParseResult;
      }
      expect(JSON.stringify(table), `call ${i}`).toBe(JSON.stringify(objects));
      expect(table, `call ${i}`).toEqual(objects);
    }
  });
});

describe('encoded snapshots decode alike on both routes', { timeout: 60_000 }, () => {
  const rng = seededRandom(0x5eed_0003);
  const sources: [string, DumpParseResult][] = [
    ['the empty snapshot', parseDumpFallback(buildProf({ records: [] }))],
    [
      'a version-2 snapshot',
      parseDumpFallback(buildProf({ ...randomProfSpec(rng, 2), crash: undefined })),
    ],
    [
      'a version-5 snapshot with metadata and crash header',
      parseDumpFallback(
        buildProf({
          ...randomProfSpec(rng, 5),
          metadata: { gitCommit: 'abc' },
          crash: {},
        }),
      ),
    ],
    [
      'a salvaged snapshot',
      parseDumpFallback(
        buildProf({
          ...randomProfSpec(rng, 5),
          metadata: undefined,
          headerFlags: 0,
          crash: undefined,
          records: [{}, {}, {}, {}, {}],
        }).slice(0, 32 + 48 * 3 + 10),
        true,
      ),
    ],
    ...Array.from({ length: 50 }, (_, i): [string, DumpParseResult] => [
      `random snapshot ${i}`,
      parseDumpFallback(buildProf(randomProfSpec(rng))),
    ]),
  ];

  it('strictly, with a valid CRC, every record and the header counters', () => {
    const encoded = sources.map(([, dump]) => encodeProfV5(dump));
    const native = invokeNative<DumpParseResult>(encoded.map((bytes) => dumpCall(bytes, false)));
    sources.forEach(([name, source], i) => {
      const bytes = encoded[i] ?? new Uint8Array();
      const expected: DumpParseResult = {
        header: {
          ...source.header,
          version: 5,
          recordCount: source.records.length,
          headerFlags: 0,
          headerSize: 32,
          extMetadata: null,
          crashInfo: null,
        },
        records: source.records,
        trailerCrc32: crc32(bytes.subarray(0, bytes.length - 4)),
        crcValid: true,
      };
      expect(native[i], name).toEqual({ ok: expected });
      expect(parseDumpFallback(bytes), name).toEqual(expected);
    });
    expect(encoded[0]).toHaveLength(36);
  });
});
