import { describe, expect, it } from 'vitest';

import { buildProvenance, isSameTargetBuild, normalizeIdentity } from './buildIdentity';
import { compared, goodMetadata } from './testing/comparedSnapshots';

describe('build identity', () => {
  it.each([
    ['  ABC-def ', 'abc-def'],
    ['', ''],
    [null, ''],
    [undefined, ''],
    ['   ', ''],
    ['{00000000-0000-0000-0000-000000000000}', ''],
    ['00000000000000000000000000000000', ''],
    ['{0000-0001}', '{0000-0001}'],
  ])('normalizes %j to %j', (text, normal) => {
    expect(normalizeIdentity(text)).toBe(normal);
  });

  it('lists the known build facts in order', () => {
    const provenance = buildProvenance(
      compared([], {
        extMetadata: {
          ...goodMetadata,
          elfChecksum: 0x00ab12,
          gitCommit: ' ABC1234 ',
          compilerFlags: ' -O2 \t -g\n-mthumb ',
        },
      }),
    );
    expect(Object.entries(provenance)).toEqual([
      ['elfChecksum', 'ab12'],
      ['buildTimestamp', '1700000000'],
      ['gitCommit', 'abc1234'],
      ['compilerFlags', '-O2 -g -mthumb'],
    ]);
    const unknown = { ...goodMetadata, elfChecksum: 0, buildTimestamp: 0, gitCommit: '' };
    expect(
      buildProvenance(compared([], { extMetadata: { ...unknown, compilerFlags: ' ' } })),
    ).toEqual({});
    expect(buildProvenance(compared([], { extMetadata: null }))).toEqual({});
  });

  it.each([
    ['the same target and image', {}, {}, true],
    [
      'the same target in other letters',
      {},
      { targetUuid: '00112233445566778899aabbccddeeff' },
      true,
    ],
    ['another image', {}, { elfChecksum: 1 }, false],
    ['no image checksum', { elfChecksum: 0 }, { elfChecksum: 0 }, false],
    ['another target', {}, { targetUuid: 'FF' }, false],
    ['nil targets', { targetUuid: '{0000-00}' }, { targetUuid: '{0000-00}' }, false],
    ['no metadata on one side', {}, null, false],
  ] as const)('%s: same build is %s', (_, a, b, same) => {
    const snapshot = (change: object | null) =>
      compared([], { extMetadata: change && { ...goodMetadata, ...change } });
    expect(isSameTargetBuild(snapshot(a), snapshot(b))).toBe(same);
  });
});
