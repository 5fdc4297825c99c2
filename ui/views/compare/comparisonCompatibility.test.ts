import { describe, expect, it } from 'vitest';

import type { DumpParseResult } from '../../model';
import { checkComparisonCompatibility } from './comparisonCompatibility';
import { compared, edge, goodMetadata } from './testing/comparedSnapshots';

const records = [edge('f', 'main')];
const missingIdentity = 'Target identity is missing or incomplete for at least one capture.';
const missingProvenance =
  'Build/scope provenance is missing or incomplete for at least one capture.';
const uncertainSymbols =
  'Symbol provenance is uncertain: without a matching target ELF identity, unresolved and resolved records may remain separate and same-address matches are not assumed.';

type Header = Partial<DumpParseResult['header']>;

describe('checkComparisonCompatibility', () => {
  it.each<[string, Header, Header, boolean, string[], string[]]>([
    ['identical, well-identified captures', {}, {}, true, [], []],
    [
      'a broken CRC',
      {},
      {},
      false,
      ['Both captures must have a valid CRC before regression results can be trusted.'],
      [],
    ],
    [
      'different time modes',
      {},
      { timeMode: 1, timeModeName: 'active' },
      true,
      ['Measurement modes differ (wall vs active); compare captures with the same time mode.'],
      [],
    ],
    [
      'an unknown time mode on both',
      { timeMode: 7, timeModeName: 'unknown(7)' },
      { timeMode: 7, timeModeName: 'unknown(7)' },
      true,
      ['Measurement mode unknown(7) is not recognized.'],
      [],
    ],
    [
      'different targets',
      {},
      { extMetadata: { ...goodMetadata, targetUuid: 'FFEE' } },
      true,
      ['Target identities differ; this gate cannot compare captures from different targets.'],
      [uncertainSymbols],
    ],
    [
      'a nil target identity in braces',
      { extMetadata: { ...goodMetadata, targetUuid: '{00000000-0000-0000-0000-000000000000}' } },
      {},
      true,
      [],
      [missingIdentity, uncertainSymbols],
    ],
    [
      'another build',
      {},
      { extMetadata: { ...goodMetadata, elfChecksum: 0xbeef, compilerFlags: '-Os' } },
      true,
      [],
      [
        'Build provenance differs (elfChecksum, compilerFlags); acknowledge that this is an intentional cross-build comparison.',
        uncertainSymbols,
      ],
    ],
    [
      'a build fact known on one side only',
      {},
      { extMetadata: { ...goodMetadata, gitCommit: '' } },
      true,
      [],
      [missingProvenance],
    ],
    [
      'a baseline without metadata',
      { extMetadata: null },
      {},
      true,
      [],
      [missingIdentity, missingProvenance, uncertainSymbols],
    ],
    [
      'session id 0',
      { sessionId: 0 },
      {},
      true,
      [],
      ['A capture has session ID 0, so its run provenance is not uniquely identified.'],
    ],
    [
      'an unknown clock',
      { frequency: 0 },
      {},
      true,
      [
        'Both captures must have a known, positive clock frequency before regression results can be trusted.',
      ],
      [],
    ],
    [
      'different clocks',
      { frequency: 48_000_000 },
      { frequency: 168_000_000 },
      true,
      [
        'Clock frequencies differ (48,000,000 Hz vs 168,000,000 Hz); compare captures at the same clock frequency before evaluating the gate.',
      ],
      [],
    ],
    [
      'different versions',
      { version: 4 },
      {},
      true,
      [],
      ['Capture protocol versions differ (v4 vs v5); confirm the metric scope is comparable.'],
    ],
    [
      'health counters',
      { droppedFunctions: 2, staleFrames: 1200 },
      { contextOverflows: 1, staleFrames: 0 },
      true,
      [
        'Capture health counters are nonzero: dropped functions (baseline 2, current 0); stale frames (baseline 1,200, current 0); context overflows (baseline 0, current 1).',
      ],
      [],
    ],
  ])('%s', (_, baseline, current, crcValid, blocking, acknowledgement) => {
    expect(
      checkComparisonCompatibility(
        compared(records, baseline),
        compared(records, current, crcValid),
      ),
    ).toEqual({ blockingReasons: blocking, acknowledgementReasons: acknowledgement });
  });

  it('lists every reason in check order, each once', () => {
    const bare = { extMetadata: null, sessionId: 0, version: 3, frequency: Number.NaN };
    const result = checkComparisonCompatibility(
      compared(records, { ...bare, timeMode: 1, timeModeName: 'active' }, false),
      compared(records, { ...bare, version: 5, unmatchedExits: 3 }, false),
    );
    expect(result.blockingReasons.map((r) => r.slice(0, 24))).toEqual([
      'Both captures must have ',
      'Measurement modes differ',
      'Both captures must have ',
      'Capture health counters ',
    ]);
    expect(result.acknowledgementReasons.map((r) => r.slice(0, 24))).toEqual([
      'Target identity is missi',
      'Build/scope provenance i',
      'A capture has session ID',
      'Capture protocol version',
      'Symbol provenance is unc',
    ]);
  });
});
