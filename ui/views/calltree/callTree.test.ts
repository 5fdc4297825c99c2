import { describe, expect, it } from 'vitest';

import type { DumpRecord } from '../../model';
import {
  buildBoundedCallTree,
  buildCallTree,
  callTreeNodeBudget,
  type CallTreeNode,
} from './callTree';
import { completeCallGraph, edgeBuilder, realisticCallGraph } from './testing/callGraphs';

// The tree as nested "name" / ["name", [children]] values, which reads like the expected shape.
type Shape = string | [string, Shape[]];
function shape(nodes: readonly CallTreeNode[]): Shape[] {
  return nodes.map((n) =>
    n.children.length === 0 ? n.functionName : [n.functionName, shape(n.children)],
  );
}

function countNodes(nodes: readonly CallTreeNode[]): number {
  let count = 0;
  const stack = [...nodes];
  for (let n = stack.pop(); n; n = stack.pop()) {
    count++;
    stack.push(...n.children);
  }
  return count;
}

describe('buildCallTree', () => {
  type Case = [string, (edge: ReturnType<typeof edgeBuilder>) => DumpRecord[], Shape[]];
  it.each<Case>([
    [
      'follows caller names, with or without an offset',
      (e) => [e('main', '<root>'), e('a', 'main+0x10'), e('b', 'a')],
      [['main', [['a', ['b']]]]],
    ],
    [
      'makes a virtual entry point of a caller that is no function of the snapshot',
      (e) => [e('main', '<root>', 10), e('irq_work', 'isr_entry+0x4', 50)],
      [['isr_entry [entrypoint]', ['irq_work']], 'main'],
    ],
    [
      'treats an unresolved caller as the root',
      (e) => [e('f', '0x08001234'), e('g', '0x0800ABCD+0x8')],
      ['f', 'g'],
    ],
    [
      'falls back to every edge as a root when there is none, stopping at the cycle',
      (e) => [e('f', 'g', 60), e('g', 'f', 40)],
      [
        ['f', ['g']],
        ['g', ['f']],
      ],
    ],
    [
      'never shows a recursive edge as its own child',
      (e) => [e('main', '<root>'), e('f', 'main'), e('f', 'f')],
      [['main', ['f']]],
    ],
    [
      'shows a function called from the root and from g only under g',
      (e) => [e('g', '<root>'), e('f', '<root>'), e('f', 'g')],
      [['g', ['f']]],
    ],
    [
      'orders children by inclusive cycles, equal ones in snapshot order',
      (e) => [e('main', '<root>', 1), e('x', 'main', 5), e('y', 'main', 9), e('z', 'main', 5)],
      [['main', ['y', 'x', 'z']]],
    ],
    [
      'repeats a function’s children under every node of that function',
      (e) => [e('main', '<root>'), e('a', 'main+0x10'), e('a', 'main+0x20'), e('lib', 'a')],
      [
        [
          'main',
          [
            ['a', ['lib']],
            ['a', ['lib']],
          ],
        ],
      ],
    ],
    [
      'keeps a "+" at the start as part of the caller name; equal roots keep their order',
      (e) => [e('main', '<root>'), e('f', '+x')],
      ['main', ['+x [entrypoint]', ['f']]],
    ],
  ])('%s', (_, records, expected) => {
    expect(shape(buildCallTree(records(edgeBuilder())))).toEqual(expected);
  });

  it('fills a virtual entry point from the edges it calls', () => {
    const e = edgeBuilder();
    const first = e('a', 'isr_entry', 70, { callCount: 3, maxCycles: 40 });
    const second = e('b', 'isr_entry+0x8', 30, { callCount: 4, maxCycles: 90 });
    const [entry] = buildCallTree([e('main', '<root>', 0), first, second]);
    expect(entry).toMatchObject({
      id: 'virtual-isr_entry',
      functionName: 'isr_entry [entrypoint]',
      fnAddress: first.callerSite,
      callerSite: 0,
      calls: 7,
      selfCycles: 0,
      inclusiveCycles: 100,
      maxCycles: 90,
      jitterCycles: 0,
      stddevCycles: 0,
      sharePercent: 100,
      record: null,
    });
    expect(entry?.children.map((c) => c.id)).toEqual([
      `${first.fnAddress.toString(16)}-${first.callerSite.toString(16)}-1`,
      `${second.fnAddress.toString(16)}-${second.callerSite.toString(16)}-1`,
    ]);
  });

  it('sums inclusive cycles and caps shares at 100 when a record repeats', () => {
    const e = edgeBuilder();
    const records = [
      e('main', '<root>', 0),
      e('a', 'main+0x10', 0),
      e('a', 'main+0x20', 0),
      e('lib', 'a', 100),
    ];
    const [main] = buildCallTree(records);
    expect(main?.inclusiveCycles).toBe(200);
    expect(main?.sharePercent).toBe(100);
    expect(main?.children.map((c) => c.sharePercent)).toEqual([100, 100]);
  });

  it('reads a zero grand total as 1', () => {
    const e = edgeBuilder();
    expect(buildCallTree([e('main', '<root>', 0)])[0]?.sharePercent).toBe(0);
    expect(buildCallTree([])).toEqual([]);
  });

  it('stops at depth 12', () => {
    const e = edgeBuilder();
    const chain = [
      e('f0', '<root>'),
      ...Array.from({ length: 20 }, (_, i) => e(`f${i + 1}`, `f${i}`)),
    ];
    let depth = 0;
    for (let n = buildCallTree(chain)[0]; n?.children[0]; n = n.children[0]) depth++;
    expect(depth).toBe(12);
  });

  it('builds a tree within the budget whole, whatever the budget', () => {
    const records = completeCallGraph(4);
    const whole = buildBoundedCallTree(records, Infinity);
    // 16 roots, each over 3 x 2 x 1 orderings of the other functions.
    expect(whole.nodeCount).toBe(16 * (1 + 3 + 6 + 6));
    expect(whole.omittedPaths).toBe(0);
    expect(buildBoundedCallTree(records, whole.nodeCount)).toEqual(whole);
  });

  it('grows level by level, the costliest node first, each node with all children or none', () => {
    const e = edgeBuilder();
    const records = [
      e('main', '<root>', 1),
      e('cheap', 'main', 10),
      e('dear', 'main', 90),
      e('c1', 'cheap'),
      e('c2', 'cheap'),
      e('d1', 'dear'),
      e('d2', 'dear'),
      e('deep', 'd1'),
    ];
    // main, cheap, dear; then dear's two children fit but cheap's do not.
    const tree = buildBoundedCallTree(records, 6);
    expect(shape(tree.roots)).toEqual([['main', [['dear', ['d1', 'd2']], 'cheap']]]);
    expect(tree).toMatchObject({ nodeCount: 5, omittedPaths: 3 });
  });

  it('bounds the complete graph of eight functions and says how much it left out', () => {
    const records = completeCallGraph(8);
    expect(records).toHaveLength(64);
    const tree = buildBoundedCallTree(records);
    expect(tree.nodeCount).toBeLessThanOrEqual(callTreeNodeBudget);
    expect(countNodes(tree.roots)).toBe(tree.nodeCount);
    expect(tree.omittedPaths).toBeGreaterThan(0);
    // Breadth first: every root and its whole first levels are there.
    for (const root of tree.roots) expect(root.children).toHaveLength(7);
  });

  it('keeps every root of a large graph and stays within the budget below them', () => {
    const records = realisticCallGraph(20_000);
    const tree = buildBoundedCallTree(records);
    expect(tree.nodeCount).toBeLessThanOrEqual(callTreeNodeBudget);
    expect(tree.omittedPaths).toBeGreaterThan(0);
    const fallback = buildBoundedCallTree(completeCallGraph(200, 60_000), 1000);
    expect(fallback.roots).toHaveLength(60_000);
    expect(fallback.nodeCount).toBe(60_000);
  });
});
