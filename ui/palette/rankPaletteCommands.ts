import { prepareQuery, scoreLowered, type PreparedQuery } from './fuzzyScore';
import { paletteGroupOrder, type PaletteCommand } from './paletteCommand';

export const paletteResultLimit = 50;

interface Ranked {
  readonly command: PaletteCommand;
  readonly score: number;
  readonly group: number;
  readonly position: number;
}

function before(a: Ranked, b: Ranked): boolean {
  if (a.score !== b.score) return a.score < b.score;
  if (a.group !== b.group) return a.group < b.group;
  return a.position < b.position;
}

interface LoweredTexts {
  readonly titles: readonly string[];
  readonly keywords: readonly (string | undefined)[];
}

// A list's texts lower-cased once: the palette ranks the same list at every key the user types.
// Lists are never changed once built.
const loweredTexts = new WeakMap<readonly PaletteCommand[], LoweredTexts>();

function loweredTextsOf(commands: readonly PaletteCommand[]): LoweredTexts {
  let texts = loweredTexts.get(commands);
  if (!texts) {
    texts = {
      titles: commands.map((command) => command.title.toLowerCase()),
      keywords: commands.map((command) => command.keywords?.toLowerCase()),
    };
    loweredTexts.set(commands, texts);
  }
  return texts;
}

// A title that matches, however poorly, is never scored by its keywords: the title's walk may
// stop early only when no keywords follow.
function scoreOf(
  title: string,
  keywords: string | undefined,
  query: PreparedQuery,
  worstKept: number,
) {
  if (keywords === undefined) return scoreLowered(query, title, worstKept);
  return scoreLowered(query, title) ?? scoreLowered(query, keywords, worstKept);
}

// The commands that match `query`, best first: by score, then group, then list position. A
// snapshot adds one entry per record (up to 65,535) and a short query matches most of them, so
// the best `limit` are kept in a small sorted array as the list is walked, instead of sorting
// every match; once it is full, a candidate's letter walk stops when it can no longer get in.
export function rankPaletteCommands(
  commands: readonly PaletteCommand[],
  query: string,
  limit = paletteResultLimit,
): PaletteCommand[] {
  if (limit <= 0) return [];
  const prepared = prepareQuery(query);
  const { titles, keywords } = loweredTextsOf(commands);
  const best: Ranked[] = [];
  commands.forEach((command, position) => {
    const worst = best.length === limit ? best[limit - 1] : undefined;
    const title = titles[position] ?? '';
    const score = scoreOf(title, keywords[position], prepared, worst?.score ?? Infinity);
    if (score === null) return;
    const entry = { command, score, group: paletteGroupOrder[command.group], position };
    if (worst && !before(entry, worst)) return;
    // Later positions never go before an equal entry already kept, so the walk stays stable.
    let low = 0;
    let high = best.length;
    while (low < high) {
      const middle = (low + high) >> 1;
      const kept = best[middle];
      if (kept && before(kept, entry)) low = middle + 1;
      else high = middle;
    }
    best.splice(low, 0, entry);
    if (best.length > limit) best.pop();
  });
  return best.map((entry) => entry.command);
}
