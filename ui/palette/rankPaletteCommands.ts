import { fuzzyScore } from './fuzzyScore';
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

function scoreOf(command: PaletteCommand, query: string): number | null {
  const byTitle = fuzzyScore(query, command.title);
  if (byTitle !== null || command.keywords === undefined) return byTitle;
  return fuzzyScore(query, command.keywords);
}

// The commands that match `query`, best first: by score, then group, then list position. A
// snapshot adds one entry per record (up to 65,535), and a short query matches most of them, so
// the best `limit` are kept in a small sorted array as the list is walked instead of sorting
// every match.
export function rankPaletteCommands(
  commands: readonly PaletteCommand[],
  query: string,
  limit = paletteResultLimit,
): PaletteCommand[] {
  const best: Ranked[] = [];
  if (limit <= 0) return [];
  commands.forEach((command, position) => {
    const score = scoreOf(command, query);
    if (score === null) return;
    const entry = { command, score, group: paletteGroupOrder[command.group], position };
    const worst = best[best.length - 1];
    if (best.length === limit && worst && !before(entry, worst)) return;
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
