import { describe, expect, it } from 'vitest';

import { buildCallTree } from './callTree';
import { callTreeNodeIds, visibleCallTreeRows } from './callTreeRows';
import { edgeBuilder } from './testing/callGraphs';

describe('visibleCallTreeRows', () => {
  // main calls a at two sites; each a node repeats a's child lib (and its child) with the same ids.
  const e = edgeBuilder();
  const roots = buildCallTree([
    e('main', '<root>'),
    e('a', 'main+0x10', 300),
    e('a', 'main+0x20', 200),
    e('lib', 'a'),
    e('leaf', 'lib'),
  ]);
  const ids = callTreeNodeIds(roots);
  const [main] = roots;
  const libId = main?.children[0]?.children[0]?.id as string;

  it.each<[string, (all: Set<string>) => Set<string>, string[]]>([
    [
      'all expanded',
      (all) => all,
      ['0 main', '0.0 a', '0.0.0 lib', '0.0.0.0 leaf', '0.1 a', '0.1.0 lib', '0.1.0.0 leaf'],
    ],
    ['nothing expanded', () => new Set(), ['0 main']],
    [
      'nodes sharing an id fold together',
      (all) => new Set([...all].filter((id) => id !== libId)),
      ['0 main', '0.0 a', '0.0.0 lib', '0.1 a', '0.1.0 lib'],
    ],
  ])('%s', (_, expanded, expected) => {
    const rows = visibleCallTreeRows(roots, expanded(new Set(ids)));
    expect(rows.map((r) => `${r.key} ${r.node.functionName}`)).toEqual(expected);
    expect(new Set(rows.map((r) => r.key)).size).toBe(rows.length);
  });

  it('counts a repeated node id once', () => {
    expect(ids.size).toBe(5);
    expect(ids.has(libId)).toBe(true);
  });
});
