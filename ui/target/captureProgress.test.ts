import { describe, expect, it } from 'vitest';

import { captureProgressPercent } from './captureProgress';

describe('captureProgressPercent', () => {
  it.each([
    [{ received: 512, expected: 1000 }, 51],
    [{ received: 2000, expected: 1000 }, 100],
    [{ received: 29, expected: 100 }, 29],
    [{ received: 0, expected: 92 }, 0],
    [{ received: 102, expected: 102 }, 100],
    [{ received: 4_194_303, expected: 4_194_304 }, 99],
    [{ received: 512, expected: null }, null],
    [{ received: 512, expected: 0 }, null],
    [null, null],
    [undefined, null],
  ])('of %j is %s', (progress, percent) => {
    expect(captureProgressPercent(progress)).toBe(percent);
  });
});
