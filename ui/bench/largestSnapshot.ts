import { buildProf } from '../model/testing/buildProf';
import { seededRandom } from '../model/testing/random';

// The largest snapshot a version-5 header can count, with a metadata block and varied records
// whose histograms make both estimates do their full work.
export function largestSnapshot(): Uint8Array {
  const rng = seededRandom(65535);
  const records = Array.from({ length: 65535 }, (_, i) => {
    const minCycles = 20 + rng.int(2000);
    const maxCycles = minCycles + rng.int(200000);
    const callCount = 1 + rng.int(10000);
    return {
      fnAddress: 0x0800_0000 + i * 64 + 1,
      callerSite: i % 7 === 0 ? 0 : 0x0800_0000 + rng.int(0x100000),
      callCount,
      totalCycles: BigInt(callCount) * BigInt(minCycles + rng.int(maxCycles - minCycles + 1)),
      minCycles,
      maxCycles,
      buckets: Array.from({ length: 8 }, () => rng.int(500)),
    };
  });
  return buildProf({
    frequency: 168_000_000,
    sessionId: 0x1234_5678,
    metadata: { gitCommit: 'b1f0c2e', compilerFlags: '-O2 -g' },
    records,
  });
}
