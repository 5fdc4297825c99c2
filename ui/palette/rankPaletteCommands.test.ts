import { describe, expect, it } from 'vitest';

import { metricRecord, syntheticRecords } from '../model/testing/snapshots';
import { buildPaletteCommands } from './buildPaletteCommands';
import type { PaletteCommand, PaletteGroup } from './paletteCommand';
import { rankPaletteCommands } from './rankPaletteCommands';
import { paletteState, recordingActions } from './testing/paletteFixtures';
import { rankBySorting } from './testing/rankBySorting';

const entry = (id: string, group: PaletteGroup, title: string, keywords?: string) =>
  ({ id, group, title, keywords, run: () => {} }) satisfies PaletteCommand;

const ids = (list: readonly PaletteCommand[]) => list.map((command) => command.id);

function workbenchList(recordCount: number) {
  const records = Array.from({ length: recordCount }, (_, i) =>
    metricRecord({ fnAddress: 0x08000000 + i * 4, functionName: `fn_${i + 1}` }),
  );
  return buildPaletteCommands(
    paletteState({ records, hasSnapshot: true }),
    recordingActions().actions,
  );
}

describe('rankPaletteCommands', () => {
  it('breaks equal scores by group order, then by list position', () => {
    const list = [
      entry('f1', 'Function', 'timer'),
      entry('e1', 'Export', 'timer'),
      entry('v1', 'View', 'timer'),
      entry('a1', 'Action', 'timer'),
      entry('f2', 'Function', 'timer'),
      entry('a2', 'Action', 'timer'),
      // A worse score stays behind every group.
      entry('a3', 'Action', 'the timer'),
    ];
    expect(ids(rankPaletteCommands(list, 'timer'))).toEqual([
      'a1',
      'a2',
      'v1',
      'e1',
      'f1',
      'f2',
      'a3',
    ]);
  });

  it('searches keywords only when the title does not match, and drops what matches neither', () => {
    const list = [
      entry('late-title', 'Action', 'Stop status', 'status'),
      entry('keywords', 'Action', 'Query target', 'prof-status'),
      entry('title', 'Function', 'status_poll'),
      entry('none', 'Action', 'Capture', 'prof-dump'),
    ];
    // "Stop status" scores by its title's later substring even though its keyword is a prefix.
    expect(ids(rankPaletteCommands(list, 'status'))).toEqual(['title', 'late-title', 'keywords']);
    expect(rankPaletteCommands(list, 'zzz')).toEqual([]);
    // Also when the kept results are full and the title's letters score worse than all of them.
    const full = [
      entry('f', 'Function', 'status'),
      entry('a', 'Action', 'start the mutes', 'status'),
    ];
    expect(ids(rankPaletteCommands(full, 'status', 1))).toEqual(['f']);
  });

  it('finds "Query target status" from its keyword in the workbench list', () => {
    const [first] = rankPaletteCommands(workbenchList(0), 'prof-status');
    expect(first?.title).toBe('Query target status');
  });

  it('shows the first 50 entries in list order for an empty query: 30 fixed, 20 functions', () => {
    const list = workbenchList(100);
    const shown = rankPaletteCommands(list, '  ');
    expect(shown).toHaveLength(50);
    expect(shown).toEqual(list.slice(0, 50));
    expect(shown.at(-1)?.title).toBe('fn_20');
  });

  it('keeps the best matches within the limit, wherever they are in the list', () => {
    const list = workbenchList(500);
    // Every function matches "fn_"; "fn_49" is a prefix of 11 of them, ranked first in list order.
    const shown = rankPaletteCommands(list, 'fn_49', 12);
    expect(shown.map((command) => command.title)).toEqual([
      'fn_49',
      ...Array.from({ length: 10 }, (_, i) => `fn_49${i}`),
      // Then the best scattered match: its "4" starts a word after "_".
      'fn_409',
    ]);
    expect(rankPaletteCommands(list, 'fn', 0)).toEqual([]);
  });

  it('agrees with scoring and sorting every entry, for short, scattered and missing queries', () => {
    const list = buildPaletteCommands(
      paletteState({ records: syntheticRecords(3000), hasSnapshot: true }),
      recordingActions().actions,
    );
    for (const query of ['', 'm', 'mo', 'fn_1', 'module_4', 'fn 19', 'm9f', 'xport', 'st', 'zq']) {
      for (const limit of [1, 7, 50]) {
        expect(ids(rankPaletteCommands(list, query, limit)), `${query} ${limit}`).toEqual(
          ids(rankBySorting(list, query, limit)),
        );
      }
    }
  });
});
