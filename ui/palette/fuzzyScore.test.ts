import { describe, expect, it } from 'vitest';

import { fuzzyScore } from './fuzzyScore';

describe('fuzzyScore', () => {
  it.each([
    // Against one title: a prefix, a later substring, letters that start words, mid-word letters.
    ['cap', 'Capture hardware snapshot', 0],
    ['snap', 'Capture hardware snapshot', 1.017],
    ['chs', 'Capture hardware snapshot', 25],
    ['cpt', 'Capture hardware snapshot', 12],
    ['zzz', 'Capture hardware snapshot', null],
    // An empty or blank query matches everything at once.
    ['', 'anything', 0],
    ['   ', 'anything', 0],
    // Case and the query's outer blanks do not count.
    ['  CAPTURE ', 'capture hardware snapshot', 0],
    // Blanks inside a query that is no substring are dropped before the letter walk.
    // c, a +0.5, p +0.5, s after 14 skipped, n +0.5, p after 1 skipped +0.5.
    ['cap snp', 'Capture hardware snapshot', 27],
    // Underscores, dots, colons, plus and minus start words as blanks do.
    ['mf', 'module_fn', 10 + 6],
    ['ab', 'x.a:b', 10 + 2 + 1],
    ['pr', 'prof-reset', 0],
    ['pt', 'prof+tail', 10 + 4],
    // White space beyond ASCII breaks words too; other letters beyond ASCII do not.
    ['mb', 'm\u00a0b', 10 + 1],
    ['mb', 'm\u00e9b', 10 + 1 + 0.5],
    // Letters must come in order, each after the one before.
    ['ba', 'ab', null],
    ['aa', 'a', null],
  ])('%j in %j scores %j', (query, candidate, score) => {
    const got = fuzzyScore(query, candidate);
    if (score === null) expect(got).toBeNull();
    else expect(got).toBeCloseTo(score, 9);
  });
});
