import { describe, expect, it } from 'vitest';

import { makeStream } from '../model/testing/snapshots';
import { streamIntegrityWarning } from './streamIntegrityWarning';

describe('stream integrity warning', () => {
  it.each([
    ['a sound stream', makeStream(), false, null],
    [
      'an unchecked stream',
      makeStream(),
      true,
      'Timeline integrity: CRC checking was disabled when imported. 0 CRC-error frames, 0 dropped frames, 0 corrupt bytes skipped. The decoded timeline may be incomplete.',
    ],
    [
      'a stream with skipped bytes',
      {
        ...makeStream(),
        stats: { ...makeStream().stats, framesCrcError: 2, corruptBytesSkipped: 9 },
      },
      false,
      'Timeline integrity: 2 CRC-error frames, 0 dropped frames, 9 corrupt bytes skipped. The decoded timeline may be incomplete.',
    ],
  ])('%s', (_name, stream, unchecked, expected) => {
    const set = new WeakSet([...(unchecked ? [stream] : [])]);
    expect(streamIntegrityWarning(stream, set)).toBe(expected);
    expect(streamIntegrityWarning(null, set)).toBeNull();
  });
});
