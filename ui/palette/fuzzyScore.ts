// A letter right after white space or one of these starts a word and costs nothing extra. The
// check runs for every letter of every candidate while the user types: plain ASCII is looked up
// by code, only other characters go through the white-space pattern.
const asciiBreaks = new Uint8Array(128);
for (const char of ' \t\n\v\f\r_.:+-') asciiBreaks[char.charCodeAt(0)] = 1;

function isWordBreak(code: number): boolean {
  return code < 128 ? asciiBreaks[code] === 1 : /\s/.test(String.fromCharCode(code));
}

// A scattered match never scores below this; substrings always do (unless found past position
// 9,000), so a substring beats every scattered match.
export const scatteredMatchFloor = 10;

// A query as the matcher uses it: trimmed and lower-cased, and its letters without blanks for the
// scattered match. Prepared once per query, not once per candidate.
export interface PreparedQuery {
  readonly text: string;
  readonly letters: readonly string[];
}

export function prepareQuery(query: string): PreparedQuery {
  const text = query.trim().toLowerCase();
  return { text, letters: [...text.replace(/\s+/g, '')] };
}

// The score of an already lower-cased candidate, or null when it does not match or would score
// above `worstKept`: the letter walk stops as soon as its score passes that.
export function scoreLowered(
  query: PreparedQuery,
  text: string,
  worstKept = Infinity,
): number | null {
  if (query.text === '') return 0;
  const at = text.indexOf(query.text);
  if (at === 0) return 0;
  if (at > 0) return 1 + at / 1000;
  if (worstKept < scatteredMatchFloor) return null;

  let score = scatteredMatchFloor;
  let last = -1;
  for (const char of query.letters) {
    const position = text.indexOf(char, last + 1);
    if (position < 0) return null;
    score += position - last - 1;
    if (position > 0 && !isWordBreak(text.charCodeAt(position - 1))) score += 0.5;
    if (score > worstKept) return null;
    // A letter outside the basic plane takes two code units.
    last = position + char.length - 1;
  }
  return score;
}

// How well `query` matches `candidate`, lower is better; null when it does not match. A substring
// scores 0 at the start and a little more further on; scattered letters start at 10 and pay for
// every skipped character and for each letter that does not start a word.
export function fuzzyScore(query: string, candidate: string): number | null {
  return scoreLowered(prepareQuery(query), candidate.toLowerCase());
}
