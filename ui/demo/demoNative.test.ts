/// <reference types="node" />
// @vitest-environment node
// The demo data against the native decoder: written as the bytes a target would send, the demo
// snapshots decode to the same derived figures and the stream to the same events.
import { describe, expect, it } from 'vitest';

import { encodeProfV5, type DumpParseResult, type StreamParseResult } from '../model';
import { concat, frame, slot } from '../model/testing/buildStream';
import { dumpCall, invokeNative, streamCall } from '../model/testing/nativeInvoke';
import { makeDemoSnapshot } from './demoData';
import { makeDemoStream } from './demoStream';

const derived = ({ records }: DumpParseResult) =>
  records.map((r) => ({
    functionName: r.functionName,
    totalCycles: r.totalCycles,
    avgCycles: r.avgCycles,
    jitterCycles: r.jitterCycles,
    p50Cycles: r.p50Cycles,
    p99Cycles: r.p99Cycles,
    stddevCycles: r.stddevCycles,
  }));

describe('demo data against the native decoder', { timeout: 60_000 }, () => {
  it('estimates every demo record as the native decoder does, at ticks 0, 1, 10 and 18', () => {
    const snapshots = [0, 1, 10, 18].map((tick) => makeDemoSnapshot(tick));
    const replies = invokeNative<DumpParseResult>(
      snapshots.map((s) => dumpCall(encodeProfV5(s), false)),
    );
    snapshots.forEach((snapshot, i) => {
      const reply = replies[i];
      if (!reply || 'err' in reply)
        throw new Error(`native decode failed: ${JSON.stringify(reply)}`);
      // The native records carry raw addresses as names; the figures are what must agree.
      const native = derived(reply.ok).map((r, j) => ({
        ...r,
        functionName: snapshot.records[j]?.functionName,
      }));
      expect(native).toEqual(derived(snapshot));
    });
  });

  it('decodes the stream written as one frame per pass into the same events', () => {
    const stream = makeDemoStream();
    const passes: Uint8Array[][] = [];
    for (const e of stream.events) {
      if (e.eventName === 'SWITCH' && e.ctxId === 1) passes.push([]);
      passes
        .at(-1)
        ?.push(slot({ type: e.eventType, ctx: e.ctxId, delta: e.deltaTicks, payload: e.payload }));
    }
    const bytes = concat(...passes.map((slots, seq) => frame(seq, slots)));
    const [reply] = invokeNative<StreamParseResult>([streamCall(bytes, true)]);
    expect(reply).toEqual({ ok: stream });
  });
});
