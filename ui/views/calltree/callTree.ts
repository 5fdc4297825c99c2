// The caller-to-callee hierarchy rebuilt from a snapshot's caller edges by matching caller names
// to function names. A function's children repeat under every node of that function and every
// caller path without a repeated name is followed down to the depth limit, so the tree grows with
// the number of call paths, not of records: a complete caller graph of eight functions already
// gives 876,800 nodes. A node budget bounds that work; trees within it come out whole.
import type { DumpRecord } from '../../model';

export interface CallTreeNode {
  // fnAddress, callerSite (lower-case hex) and depth joined by "-"; "virtual-" + the caller name
  // for a virtual entry point. Several nodes share an id when one record repeats at one depth.
  id: string;
  functionName: string;
  fnAddress: number;
  callerSite: number;
  calls: number;
  selfCycles: number;
  inclusiveCycles: number;
  maxCycles: number;
  jitterCycles: number;
  stddevCycles: number;
  // Capped at 100: a record repeated under several parents counts once per place.
  sharePercent: number;
  // Largest inclusiveCycles first; equal ones keep snapshot order.
  children: readonly CallTreeNode[];
  // The record the node shows; null for a virtual entry point.
  record: DumpRecord | null;
}

export interface CallTree {
  roots: CallTreeNode[];
  nodeCount: number;
  // Children that the budget left unbuilt (each the head of one or more call paths); 0 when the
  // tree is complete.
  omittedPaths: number;
}

// Depth of the deepest node; a node at this depth has no children.
export const callTreeDepthLimit = 12;

// The most nodes one tree holds, shared by the call-tree view and the speedscope export. Roots are
// always built (at most one per record plus the virtual entry points), so a tree can exceed the
// budget by its roots alone. 100,000 nodes build in tens of milliseconds, keep the view's first
// render well inside its target at 65,535 records and make a speedscope file of a few megabytes;
// real firmware call graphs stay far below it.
export const callTreeNodeBudget = 100_000;

const rootKey = '<root>';
const entrySuffix = ' [entrypoint]';

// The caller name cut before the first "+" (a "+" in the first place is part of the name).
function baseCallerName(callerName: string): string {
  const plus = callerName.indexOf('+');
  return plus > 0 ? callerName.slice(0, plus) : callerName;
}

// The records whose parent key is one name, with how many of them each function has, so that the
// children a path leaves out can be counted without visiting them.
interface Callees {
  records: number[];
  perFunction: Map<number, number> | null;
}

interface CallerIndex {
  // Function names as small numbers, per record: path tests compare numbers, not texts.
  nameIds: Int32Array;
  // Callees by parent key, each list in snapshot order.
  listed: Map<string, Callees>;
  // The same lists by name id, for the functions that have callees.
  calleesById: (Callees | undefined)[];
  // 1 for a name id that some record gives a parent other than the root and itself.
  called: Uint8Array;
  // Virtual entry names in order of first appearance.
  entries: string[];
}

function indexCallers(records: readonly DumpRecord[]): CallerIndex {
  const ids = new Map<string, number>();
  const nameIds = new Int32Array(records.length);
  for (let i = 0; i < records.length; i++) {
    const name = (records[i] as DumpRecord).functionName;
    let id = ids.get(name);
    if (id === undefined) ids.set(name, (id = ids.size));
    nameIds[i] = id;
  }
  const listed = new Map<string, Callees>();
  const called = new Uint8Array(ids.size);
  const entries: string[] = [];
  for (let i = 0; i < records.length; i++) {
    const record = records[i] as DumpRecord;
    const callerName = record.callerName;
    const base = baseCallerName(callerName);
    let key: string;
    if (record.callerSite === 0 || callerName === rootKey || base === rootKey) key = rootKey;
    else if (ids.has(callerName)) key = callerName;
    else if (base !== callerName && ids.has(base)) key = base;
    else if (base !== '' && !base.startsWith('0x')) {
      key = base;
      if (!listed.has(key)) entries.push(key);
    } else key = rootKey;
    if (key !== rootKey && key !== record.functionName) called[nameIds[i] as number] = 1;
    let list = listed.get(key);
    if (!list) listed.set(key, (list = { records: [], perFunction: null }));
    list.records.push(i);
  }
  const calleesById = new Array<Callees | undefined>(ids.size);
  for (const [key, callees] of listed) {
    const id = ids.get(key);
    if (id !== undefined) calleesById[id] = callees;
  }
  return { nameIds, listed, calleesById, called, entries };
}

const noCallees: Callees = { records: [], perFunction: new Map() };
const noChildren: readonly CallTreeNode[] = [];

// The nodes made so far, in the order they were made, with what growing them needs beside each
// node in parallel arrays (a hundred thousand small objects more would mostly feed the collector).
// A node's parent chain is its path set.
interface Growth {
  nodes: CallTreeNode[];
  parent: number[];
  // The name id a node adds to the path set; -1 for a virtual entry point, whose name is no
  // function's.
  pathId: number[];
  depth: number[];
  // Records whose parent key is the node's function (the entry's name for a virtual one).
  callees: Callees[];
  // Snapshot cycles of the node's record: the expansion order's key.
  cost: number[];
}

function onPath(growth: Growth, id: number, from: number): boolean {
  for (let at = from; at >= 0; at = growth.parent[at] as number)
    if (growth.pathId[at] === id) return true;
  return false;
}

function recordNode(record: DumpRecord, id: string): CallTreeNode {
  return {
    id,
    functionName: record.functionName,
    fnAddress: record.fnAddress,
    callerSite: record.callerSite,
    calls: record.callCount,
    selfCycles: record.totalCycles,
    inclusiveCycles: 0,
    maxCycles: record.maxCycles,
    jitterCycles: record.jitterCycles,
    stddevCycles: record.stddevCycles,
    sharePercent: 0,
    children: noChildren,
    record,
  };
}

function entryNode(name: string, callees: readonly DumpRecord[]): CallTreeNode {
  let calls = 0;
  let maxCycles = 0;
  for (const r of callees) {
    calls += r.callCount;
    maxCycles = Math.max(maxCycles, r.maxCycles);
  }
  return {
    id: `virtual-${name}`,
    functionName: `${name}${entrySuffix}`,
    fnAddress: callees[0]?.callerSite ?? 0,
    callerSite: 0,
    calls,
    selfCycles: 0,
    inclusiveCycles: 0,
    maxCycles,
    jitterCycles: 0,
    stddevCycles: 0,
    sharePercent: 0,
    children: noChildren,
    record: null,
  };
}

// Children node `at` would get: its callees whose function is not already on its path.
function calleesOf(growth: Growth, at: number, nameIds: Int32Array): number[] {
  if ((growth.depth[at] as number) >= callTreeDepthLimit) return [];
  return (growth.callees[at] as Callees).records.filter(
    (i) => !onPath(growth, nameIds[i] as number, at),
  );
}

// Their number, counted from each function's share of the list and the few names on the path.
function calleeCount(growth: Growth, at: number, nameIds: Int32Array): number {
  if ((growth.depth[at] as number) >= callTreeDepthLimit) return 0;
  const callees = growth.callees[at] as Callees;
  if (callees.records.length === 0) return 0;
  if (!callees.perFunction) {
    callees.perFunction = new Map();
    for (const i of callees.records) {
      const id = nameIds[i] as number;
      callees.perFunction.set(id, (callees.perFunction.get(id) ?? 0) + 1);
    }
  }
  let count = callees.records.length;
  for (let on = at; on >= 0; on = growth.parent[on] as number)
    count -= callees.perFunction.get(growth.pathId[on] as number) ?? 0;
  return count;
}

function byInclusiveDescending(a: CallTreeNode, b: CallTreeNode): number {
  return b.inclusiveCycles - a.inclusiveCycles;
}

// Builds the tree breadth-first: every root first, then level by level, and within a level the
// node whose record has the most cycles first (ties in the order the nodes were made). A node gets
// all of its children or none. At the first node whose children would take the tree past
// `nodeBudget`, growth stops: that node, the rest of its level and the level below keep no
// children, and each child they would have had counts as one omitted path. A tree that fits the
// budget is therefore built whole, whatever the order.
export function buildBoundedCallTree(
  records: readonly DumpRecord[],
  nodeBudget: number = callTreeNodeBudget,
): CallTree {
  if (records.length === 0) return { roots: [], nodeCount: 0, omittedPaths: 0 };
  const { nameIds, listed, calleesById, called, entries } = indexCallers(records);
  // One text per record and depth, shared by every node it makes there: repeated nodes then cost
  // no new text, and the id set hashes each text once. A list per depth, indexed by record.
  const ids: (string | undefined)[][] = [];
  const nodeId = (i: number, depth: number): string => {
    const atDepth = (ids[depth] ??= new Array<string | undefined>(records.length));
    let id = atDepth[i];
    if (id === undefined) {
      const r = records[i] as DumpRecord;
      atDepth[i] = id = `${r.fnAddress.toString(16)}-${r.callerSite.toString(16)}-${depth}`;
    }
    return id;
  };
  const growth: Growth = { nodes: [], parent: [], pathId: [], depth: [], callees: [], cost: [] };
  const grow = (
    node: CallTreeNode,
    pathId: number,
    parent: number,
    depth: number,
    callees: Callees,
    cost: number,
  ): number => {
    growth.nodes.push(node);
    growth.parent.push(parent);
    growth.pathId.push(pathId);
    growth.depth.push(depth);
    growth.callees.push(callees);
    growth.cost.push(cost);
    return growth.nodes.length - 1;
  };
  const fromRecord = (i: number, parent: number, depth: number): number => {
    const record = records[i] as DumpRecord;
    const callees = calleesById[nameIds[i] as number] ?? noCallees;
    return grow(
      recordNode(record, nodeId(i, depth)),
      nameIds[i] as number,
      parent,
      depth,
      callees,
      record.totalCycles,
    );
  };

  let level: number[] = [];
  for (const i of listed.get(rootKey)?.records ?? [])
    if (called[nameIds[i] as number] === 0) level.push(fromRecord(i, -1, 0));
  for (const name of entries) {
    const callees = listed.get(name) ?? noCallees;
    const listedRecords = callees.records.map((i) => records[i] as DumpRecord);
    // A virtual entry point's children sit at depth 1, so it grows as if it were at depth 0.
    const cost = listedRecords.reduce((sum, r) => sum + r.totalCycles, 0);
    level.push(grow(entryNode(name, listedRecords), -1, -1, 0, callees, cost));
  }
  if (level.length === 0) level = records.map((_, i) => fromRecord(i, -1, 0));
  const roots = level.map((at) => growth.nodes[at] as CallTreeNode);

  let omittedPaths = 0;
  let stopped = false;
  while (level.length > 0) {
    const next: number[] = [];
    // Only the nodes that would get children take part: the rest, often a whole level of leaves,
    // need no sorting.
    const growing = level.filter((at) => calleeCount(growth, at, nameIds) > 0);
    // Stable: equal costs keep the order in which the nodes were made.
    growing.sort((a, b) => (growth.cost[b] as number) - (growth.cost[a] as number));
    for (const at of growing) {
      const count = calleeCount(growth, at, nameIds);
      if (stopped || growth.nodes.length + count > nodeBudget) {
        stopped = true;
        omittedPaths += count;
        continue;
      }
      const children: CallTreeNode[] = [];
      for (const i of calleesOf(growth, at, nameIds)) {
        const child = fromRecord(i, at, (growth.depth[at] as number) + 1);
        children.push(growth.nodes[child] as CallTreeNode);
        next.push(child);
      }
      (growth.nodes[at] as CallTreeNode).children = children;
    }
    level = next;
  }

  // Children were made after their parents, so a backward pass sums them before each parent.
  let grandTotal = 0;
  for (const r of records) grandTotal += r.totalCycles;
  if (grandTotal === 0) grandTotal = 1;
  for (let i = growth.nodes.length - 1; i >= 0; i--) {
    const node = growth.nodes[i] as CallTreeNode;
    let inclusive = node.selfCycles;
    for (const child of node.children) inclusive += child.inclusiveCycles;
    node.inclusiveCycles = inclusive;
    node.sharePercent = Math.min(100, (inclusive / grandTotal) * 100);
    if (node.children.length > 1) (node.children as CallTreeNode[]).sort(byInclusiveDescending);
  }
  roots.sort(byInclusiveDescending);
  return { roots, nodeCount: growth.nodes.length, omittedPaths };
}

export function buildCallTree(records: readonly DumpRecord[]): CallTreeNode[] {
  return buildBoundedCallTree(records).roots;
}
