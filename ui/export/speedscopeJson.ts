import type { DumpRecord } from '../model';
import { buildBoundedCallTree, callTreeNodeBudget } from '../views/calltree/callTree';

const speedscopeSchema = 'https://www.speedscope.app/file-format-schema.json';

// A "sampled" profile of the call tree weighted by self cycles. The tree is the view's bounded
// one, so a dense call graph cannot make the export hang.
export function buildSpeedscopeJson(records: readonly DumpRecord[], profileName: string): string {
  const frames: { name: string }[] = [];
  const frameIndex = new Map<string, number>();
  const samples: number[][] = [];
  const weights: number[] = [];
  let endValue = 0;

  // Depth first, pre-order, with an explicit stack: the tree may be deep and wide.
  const { roots } = buildBoundedCallTree(records, callTreeNodeBudget);
  const pending = roots.map((node) => ({ node, parentStack: [] as readonly number[] })).reverse();
  for (let item = pending.pop(); item; item = pending.pop()) {
    const { node, parentStack } = item;
    let index = frameIndex.get(node.functionName);
    if (index === undefined) {
      index = frames.length;
      frameIndex.set(node.functionName, index);
      frames.push({ name: node.functionName });
    }
    const stack = [...parentStack, index];
    if (node.selfCycles > 0) {
      samples.push(stack);
      weights.push(node.selfCycles);
      endValue += node.selfCycles;
    }
    for (const child of [...node.children].reverse())
      pending.push({ node: child, parentStack: stack });
  }
  return JSON.stringify({
    $schema: speedscopeSchema,
    exporter: 'Korvane',
    name: profileName,
    activeProfileIndex: 0,
    shared: { frames },
    profiles: [
      {
        type: 'sampled',
        name: `${profileName} (self cycles)`,
        unit: 'none',
        startValue: 0,
        endValue,
        samples,
        weights,
      },
    ],
  });
}
