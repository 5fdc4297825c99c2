import type { DumpRecord } from '../model';
import {
  buildBoundedCallTree,
  callTreeNodeBudget,
  type CallTreeNode,
} from '../views/calltree/callTree';

const speedscopeSchema = 'https://www.speedscope.app/file-format-schema.json';

// A "sampled" profile of the call tree weighted by self cycles. The tree is the view's bounded
// one, so a dense call graph cannot make the export hang.
export function buildSpeedscopeJson(records: readonly DumpRecord[], profileName: string): string {
  const frames: { name: string }[] = [];
  const frameIndex = new Map<string, number>();
  const samples: number[][] = [];
  const weights: number[] = [];
  let endValue = 0;

  // Depth first, pre-order, with an explicit stack: the tree may be deep and wide. The pending
  // nodes and their parents' frame stacks sit in two parallel lists, children pushed last first.
  const { roots } = buildBoundedCallTree(records, callTreeNodeBudget);
  const pendingNodes: CallTreeNode[] = [];
  const pendingParents: (readonly number[])[] = [];
  const noFrames: readonly number[] = [];
  for (let r = roots.length - 1; r >= 0; r--) {
    pendingNodes.push(roots[r] as CallTreeNode);
    pendingParents.push(noFrames);
  }
  for (let node = pendingNodes.pop(); node; node = pendingNodes.pop()) {
    const parentStack = pendingParents.pop() as readonly number[];
    let index = frameIndex.get(node.functionName);
    if (index === undefined) {
      index = frames.length;
      frameIndex.set(node.functionName, index);
      frames.push({ name: node.functionName });
    }
    // Copied by hand: for stacks this short, concat's generic path costs more than the copy.
    const depth = parentStack.length;
    const stack = new Array<number>(depth + 1);
    for (let d = 0; d < depth; d++) stack[d] = parentStack[d] as number;
    stack[depth] = index;
    if (node.selfCycles > 0) {
      samples.push(stack);
      weights.push(node.selfCycles);
      endValue += node.selfCycles;
    }
    for (let c = node.children.length - 1; c >= 0; c--) {
      pendingNodes.push(node.children[c] as CallTreeNode);
      pendingParents.push(stack);
    }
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
