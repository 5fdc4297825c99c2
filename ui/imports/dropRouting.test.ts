import { describe, expect, it } from 'vitest';

import { dropRouteFor } from './dropRouting';

describe('drop routing by file name', () => {
  it.each([
    ['wcet.csv', 'staticAnalysis', 'Static estimates (wcet.csv)'],
    // The static timing row comes first, so a sidecar is never read as a symbol list.
    ['build.analysis.json', 'staticAnalysis', 'Static estimates (build.analysis.json)'],
    ['Build.Analysis.JSON', 'staticAnalysis', 'Static estimates (Build.Analysis.JSON)'],
    ['a.bin', 'snapshot', 'Snapshot (a.bin)'],
    ['CRASH.DUMP', 'snapshot', 'Snapshot (CRASH.DUMP)'],
    ['b.elf', 'symbols', 'Symbols (b.elf)'],
    ['fw.map', 'symbols', 'Symbols (fw.map)'],
    ['nm.sym', 'symbols', 'Symbols (nm.sym)'],
    ['a.bin.txt', 'symbols', 'Symbols (a.bin.txt)'],
    ['analysis.json', 'symbols', 'Symbols (analysis.json)'],
    ['bench.profproj', 'workspace', 'Workspace (bench.profproj)'],
    ['run.stream', 'stream', 'Stream (run.stream)'],
    ['trace.STFR', 'stream', 'Stream (trace.STFR)'],
  ])('%s goes to the %s import', (name, kind, summary) => {
    const route = dropRouteFor(name);
    expect(route?.kind).toBe(kind);
    expect(route?.summary(name)).toBe(summary);
  });

  it.each(['notes.docx', 'bin', 'a.bin.bak', 'image.elf.gz', '', '.stfr.old'])(
    '%j has no route',
    (name) => expect(dropRouteFor(name)).toBeNull(),
  );
});
