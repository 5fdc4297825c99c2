// A letter right after one of these starts a word and costs nothing extra.
const wordBreak = /[\s_.:+-]/;

// How well `query` matches `candidate`, lower is better; null when it does not match. A substring
// always beats a scattered match: substrings score below 2 (0 at the start, later positions a
// little more), scattered letters start at 10 and pay for every skipped character and for each
// letter that does not start a word.
export function fuzzyScore(query: string, candidate: string): number | null {
  const needle = query.trim().toLowerCase();
  if (needle === '') return 0;
  const text = candidate.toLowerCase();
  const at = text.indexOf(needle);
  if (at === 0) return 0;
  if (at > 0) return 1 + at / 1000;

  let score = 10;
  let last = -1;
  for (const char of needle.replace(/\s+/g, '')) {
    const position = text.indexOf(char, last + 1);
    if (position < 0) return null;
    score += position - last - 1;
    if (position > 0 && !wordBreak.test(text[position - 1] ?? '')) score += 0.5;
    // A letter outside the basic plane takes two code units.
    last = position + char.length - 1;
  }
  return score;
}
