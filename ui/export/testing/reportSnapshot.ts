import type { DumpParseResult } from '../../model';
import { metricRecord, snapshotOf } from '../../model/testing/snapshots';

// A small snapshot with the cases the writers must escape or leave out: formula-leading and
// quoted names, a pipe and a line break, an empty histogram, one observation, the root caller.
export function reportSnapshot(
  overrides: Partial<DumpParseResult['header']> = {},
): DumpParseResult {
  return snapshotOf(
    [
      metricRecord({
        functionName: '=cmd|x',
        callerName: '<root>',
        callerSite: 0,
        fnAddress: 0xabcd,
        totalCycles: 5000,
        budgetCycles: 180,
        slaBreaches: 2,
      }),
      metricRecord({
        functionName: 'say "hi", twice',
        callerName: 'main\r\nloop',
        sourceLocation: '',
        totalCycles: 9000,
        buckets: [0, 0, 0, 0, 0, 0, 0, 0],
      }),
      metricRecord({
        functionName: 'pipe|name',
        fnAddress: 0xabcd,
        callerName: 'Zeta',
        callerSite: 0x08000300,
        totalCycles: 5000,
        minCycles: 40,
        maxCycles: -5,
        jitterCycles: -7,
        buckets: [0, 1, 0, 0, 0, 0, 0, 0],
      }),
    ],
    {
      version: 5,
      frequency: 16_000_000,
      sessionId: 0xbeef,
      extMetadata: {
        targetUuid: '00112233445566778899AABBCCDDEEFF',
        elfChecksum: 0x1a2b3c4d,
        buildTimestamp: 0,
        gitCommit: 'abc123',
        compilerFlags: '',
      },
      ...overrides,
    },
  );
}
