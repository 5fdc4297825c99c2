// What the call-tree view shows, as plain data: the rows of the expanded tree, every node id, the
// records behind each edge and each address, and which rows and tiles stand out.
import type { DumpRecord } from '../../model';
import type { CallTreeNode } from './callTree';

export interface CallTreeRow {
  node: CallTreeNode;
  level: number;
  // The node's place in the tree (child indices from the root): ids repeat across paths.
  key: string;
}

// Roots, and below every expanded node its children, recursively, in tree order.
export function visibleCallTreeRows(
  roots: readonly CallTreeNode[],
  expanded: ReadonlySet<string>,
): CallTreeRow[] {
  const rows: CallTreeRow[] = [];
  // Pushed in reverse so that they come off the stack in order; no recursion on deep trees.
  const stack: CallTreeRow[] = [];
  for (let i = roots.length - 1; i >= 0; i--)
    stack.push({ node: roots[i] as CallTreeNode, level: 0, key: String(i) });
  for (let row = stack.pop(); row; row = stack.pop()) {
    rows.push(row);
    const { node, level, key } = row;
    if (node.children.length === 0 || !expanded.has(node.id)) continue;
    for (let i = node.children.length - 1; i >= 0; i--)
      stack.push({ node: node.children[i] as CallTreeNode, level: level + 1, key: `${key}.${i}` });
  }
  return rows;
}

export function callTreeNodeIds(roots: readonly CallTreeNode[]): Set<string> {
  const ids = new Set<string>();
  const stack = [...roots];
  for (let node = stack.pop(); node; node = stack.pop()) {
    ids.add(node.id);
    for (const child of node.children) stack.push(child);
  }
  return ids;
}

export function edgeKey(fnAddress: number, callerSite: number): string {
  return `${fnAddress}:${callerSite}`;
}

export interface RecordIndex {
  // The first record of each caller edge.
  byEdge: Map<string, DumpRecord>;
  recordsPerAddress: Map<number, number>;
}

export function indexRecords(records: readonly DumpRecord[]): RecordIndex {
  const byEdge = new Map<string, DumpRecord>();
  const recordsPerAddress = new Map<number, number>();
  for (const r of records) {
    const key = edgeKey(r.fnAddress, r.callerSite);
    if (!byEdge.has(key)) byEdge.set(key, r);
    recordsPerAddress.set(r.fnAddress, (recordsPerAddress.get(r.fnAddress) ?? 0) + 1);
  }
  return { byEdge, recordsPerAddress };
}

export type Emphasis = 'selected' | 'callSite' | null;

export interface EmphasisRule {
  selected: DumpRecord | null;
  // The hovered address when it belongs to more than one record, else null.
  multiEdgeHover: number | null;
}

export function emphasisRule(
  selected: DumpRecord | null,
  hovered: number | null,
  index: RecordIndex,
): EmphasisRule {
  const multi = hovered !== null && (index.recordsPerAddress.get(hovered) ?? 0) > 1;
  return { selected, multiEdgeHover: multi ? hovered : null };
}

// The selected edge stands out as selected; the selected function's other edges, and every edge
// of a hovered function with several callers, as call sites.
export function emphasisOf(fnAddress: number, callerSite: number, rule: EmphasisRule): Emphasis {
  const { selected, multiEdgeHover } = rule;
  if (selected && selected.fnAddress === fnAddress && selected.callerSite === callerSite)
    return 'selected';
  if (selected?.fnAddress === fnAddress || multiEdgeHover === fnAddress) return 'callSite';
  return null;
}
