import { fuzzyScore } from '../fuzzyScore';
import { paletteGroupOrder, type PaletteCommand } from '../paletteCommand';

// The plain way to rank: score every entry, sort every match, keep the first `limit`.
export function rankBySorting(
  commands: readonly PaletteCommand[],
  query: string,
  limit = 50,
): PaletteCommand[] {
  const scored: { command: PaletteCommand; score: number; position: number }[] = [];
  commands.forEach((command, position) => {
    const byTitle = fuzzyScore(query, command.title);
    const score =
      byTitle ?? (command.keywords === undefined ? null : fuzzyScore(query, command.keywords));
    if (score !== null) scored.push({ command, score, position });
  });
  scored.sort(
    (a, b) =>
      a.score - b.score ||
      paletteGroupOrder[a.command.group] - paletteGroupOrder[b.command.group] ||
      a.position - b.position,
  );
  return scored.slice(0, limit).map((entry) => entry.command);
}
