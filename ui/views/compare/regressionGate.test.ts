import { describe, expect, it } from 'vitest';

import type { DumpParseResult, DumpRecord } from '../../model';
import { compareSnapshots } from './comparisonResult';
import {
  gateBanner,
  gateState,
  parseGateThreshold,
  summarizeGate,
  type GateState,
} from './regressionGate';
import { compared, edge } from './testing/comparedSnapshots';

function gate(
  baseline: DumpRecord[],
  current: DumpRecord[],
  threshold = 15,
  acknowledged = false,
  header: Partial<DumpParseResult['header']> = {},
) {
  const comparison = compareSnapshots(compared(baseline, header), compared(current));
  const summary = summarizeGate(comparison.diffs, threshold);
  const state: GateState = gateState(comparison, summary, acknowledged);
  return { comparison, summary, state, banner: gateBanner(state, comparison, summary, threshold) };
}

const steady = [edge('idle', 'main', { avgCycles: 40, maxCycles: 60, totalCycles: 400 })];

describe('regression gate', () => {
  it('passes identical captures with every edge matched', () => {
    const { comparison, state, banner } = gate(steady, steady);
    expect(comparison.compatibility).toEqual({ blockingReasons: [], acknowledgementReasons: [] });
    expect(state).toBe('passed');
    expect(banner).toEqual({
      passed: true,
      heading: 'REGRESSION GATE PASSED:',
      text: 'No per-call Avg or Max increase exceeds +15% across 1 matched edges (0 improved, 0 regressed, 1 unchanged; 0 new and 0 removed edges not graded)',
    });
  });

  it('fails an average from 100 to 116 at 15 % and passes it at 20 %', () => {
    const before = [...steady, edge('pid', 'loop', { avgCycles: 100, maxCycles: 300 })];
    const after = [...steady, edge('pid', 'loop', { avgCycles: 116, maxCycles: 300 })];
    const at15 = gate(before, after, 15);
    expect(at15.summary.gateViolations).toEqual([{ functionName: 'pid', metrics: ['avg +16.0%'] }]);
    expect(at15.banner).toEqual({
      passed: false,
      heading: 'REGRESSION GATE FAILED (> +15% per-call Avg or Max):',
      text: 'pid (avg +16.0%)',
    });
    const at20 = gate(before, after, 20);
    expect(at20.summary).toMatchObject({ regressed: 1, unchanged: 1, gateViolations: [] });
    expect(at20.state).toBe('passed');
  });

  it('names both figures over the threshold and joins the violations', () => {
    const { banner } = gate(
      [
        edge('a', 'x', { avgCycles: 100, maxCycles: 100 }),
        edge('b', 'x', { avgCycles: 10, maxCycles: 100 }),
      ],
      [
        edge('a', 'x', { avgCycles: 150, maxCycles: 130 }),
        edge('b', 'x', { avgCycles: 10, maxCycles: 120 }),
      ],
    );
    expect(banner.text).toBe('a (avg +50.0%, max +30.0%); b (max +20.0%)');
  });

  it('does not count an average up 2 % with the maximum down 30 %', () => {
    const { comparison, summary, state } = gate(
      [edge('crc', 'main', { avgCycles: 100, maxCycles: 1000 })],
      [edge('crc', 'main', { avgCycles: 102, maxCycles: 700 })],
    );
    expect(comparison.diffs[0]?.status).toBe('REGRESSED');
    expect(summary.gateViolations).toEqual([]);
    expect(state).toBe('passed');
  });

  it('withholds the gate until limitations are acknowledged', () => {
    const withheld = gate(steady, steady, 15, false, { extMetadata: null });
    expect(withheld.state).toBe('needs acknowledgement');
    expect(withheld.banner).toEqual({
      passed: false,
      heading: 'REGRESSION GATE WITHHELD:',
      text: 'Acknowledge the listed provenance/scope limitations before evaluating this comparison.',
    });
    const acknowledged = gate(steady, steady, 15, true, { extMetadata: null });
    expect(acknowledged.banner.heading).toBe(
      'REGRESSION GATE PASSED WITH ACKNOWLEDGED LIMITATIONS:',
    );
  });

  it('blocks on blocking reasons, acknowledged or not', () => {
    const { state, banner } = gate(steady, steady, 15, true, { frequency: 1 });
    expect(state).toBe('blocked');
    expect(banner.text).toBe(
      'Resolve the blocking compatibility/health issues before evaluating this comparison.',
    );
  });

  it('asks about partial coverage and blocks on none, counting every workload change', () => {
    const partial = gate(
      [...steady, edge('gone', 'main', { totalCycles: 300 })],
      [...steady, edge('fresh', 'main', { totalCycles: 500 })],
    );
    expect(partial.comparison.compatibility.acknowledgementReasons).toEqual([
      'Comparison coverage is incomplete: 1 shared edges, 1 new and 1 removed. Acknowledge that only the common scope is evaluated; unmatched edges are not graded.',
    ]);
    expect(partial.summary).toMatchObject({ added: 1, removed: 1, netDelta: 200 });

    const disjoint = gate([edge('a', 'main')], [edge('b', 'main')], 15, true);
    expect(disjoint.comparison.compatibility.blockingReasons).toEqual([
      'No shared function/caller edges were matched; a regression gate cannot evaluate totally non-overlapping or empty captures.',
    ]);
    expect(disjoint.comparison.compatibility.acknowledgementReasons).toEqual([]);
    expect(disjoint.state).toBe('blocked');
  });

  it.each([
    ['15', 15],
    ['20', 20],
    ['2.5', 2.5],
    ['-5', -5],
    ['0', 15],
    ['', 15],
    ['abc', 15],
  ])('reads threshold %j as %d', (text, threshold) => {
    expect(parseGateThreshold(text)).toBe(threshold);
  });
});
