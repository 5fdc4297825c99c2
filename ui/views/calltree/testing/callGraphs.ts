// Caller graphs as snapshot records, for the call-tree tests and benchmarks.
import type { DumpRecord } from '../../../model';
import { seededRandom } from '../../../model/testing/random';

// Builds caller edges by name: each function name gets its own address and each edge its own
// caller site, both in order of first use, so tests can name edges instead of addresses.
export function edgeBuilder() {
  const addresses = new Map<string, number>();
  let sites = 0;
  const addressOf = (name: string) => {
    let address = addresses.get(name);
    if (address === undefined) addresses.set(name, (address = 0x08000100 + addresses.size * 0x100));
    return address;
  };
  return (
    functionName: string,
    callerName: string,
    totalCycles = 100,
    overrides: Partial<DumpRecord> = {},
  ): DumpRecord => {
    const root = callerName === '<root>';
    const callCount = overrides.callCount ?? 10;
    return {
      fnAddress: addressOf(functionName),
      callerSite: root ? 0 : 0x08800000 + ++sites * 4,
      functionName,
      callerName,
      sourceLocation: '',
      callCount,
      totalCycles,
      minCycles: 1,
      maxCycles: Math.ceil(totalCycles / callCount) * 2,
      avgCycles: totalCycles / callCount,
      jitterCycles: 5,
      stddevCycles: 3,
      p50Cycles: 0,
      p99Cycles: 0,
      buckets: [0, 0, 0, 0, 0, 0, 0, 0],
      ...overrides,
    };
  };
}

// Every one of n functions called by every one, itself included (n x n edges): no function is
// called from the root only, so every edge becomes a root and the tree follows every ordering of
// the functions down to the depth limit.
export function completeCallGraph(functions: number, edges = functions * functions): DumpRecord[] {
  const edge = edgeBuilder();
  const rng = seededRandom(functions);
  const records: DumpRecord[] = [];
  for (let i = 0; records.length < edges; i++) {
    const callee = i % functions;
    const caller = Math.floor(i / functions) % functions;
    records.push(edge(`fn_${callee}`, `fn_${caller}`, 100 + rng.int(10_000)));
  }
  return records;
}

// A firmware-like graph: a few hundred functions in twelve layers, each called from one to three
// functions of the layers above at several call sites, with skewed cycle counts; the main loop and
// interrupt handlers are called from the root, some edges come from an unresolved address.
export function realisticCallGraph(edges: number, functions = 360): DumpRecord[] {
  const edge = edgeBuilder();
  const rng = seededRandom(edges);
  const layers = 12;
  const layerOf = (f: number) => Math.floor((f * layers) / functions);
  const callers: number[][] = [];
  for (let f = 0; f < functions; f++) {
    const layer = layerOf(f);
    if (layer === 0) {
      callers.push([]);
      continue;
    }
    // Callers come from the layer just above, now and then from one further up.
    const count = 1 + rng.int(3);
    const list: number[] = [];
    for (let c = 0; c < count; c++) {
      const up = layer - 1 - (rng.int(4) === 0 ? rng.int(layer) : 0);
      const first = Math.ceil((up * functions) / layers);
      const end = Math.ceil(((up + 1) * functions) / layers);
      list.push(first + rng.int(end - first));
    }
    callers.push(list);
  }
  const records: DumpRecord[] = [];
  for (let i = 0; records.length < edges; i++) {
    const f = i % functions;
    const list = callers[f] as number[];
    const cycles = Math.floor(1_000_000 / (1 + rng.int(2000))) + rng.int(50);
    const name = `fn_${f}`;
    if (list.length === 0 || rng.int(50) === 0)
      records.push(edge(name, rng.int(3) === 0 ? `0x0800${f.toString(16)}` : '<root>', cycles));
    else
      records.push(edge(name, `fn_${rng.pick(list)}+0x${(4 * rng.int(64)).toString(16)}`, cycles));
  }
  return records;
}
