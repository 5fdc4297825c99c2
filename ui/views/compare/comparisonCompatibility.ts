// Whether two captures can be compared at all (blocking reasons), or only once the user accepts
// stated limitations (acknowledgement reasons). Each list keeps the first of any repeats.
import type { DumpParseResult } from '../../model';
import {
  buildProvenance,
  isSameTargetBuild,
  provenanceKeys,
  targetIdentity,
  type BuildProvenance,
} from './buildIdentity';

export interface ComparisonCompatibility {
  blockingReasons: string[];
  acknowledgementReasons: string[];
}

type HealthCounter =
  'droppedFunctions' | 'stackOverflows' | 'unmatchedExits' | 'staleFrames' | 'contextOverflows';

const healthCounters: readonly [string, HealthCounter][] = [
  ['dropped functions', 'droppedFunctions'],
  ['stack overflows', 'stackOverflows'],
  ['unmatched exits', 'unmatchedExits'],
  ['stale frames', 'staleFrames'],
  ['context overflows', 'contextOverflows'],
];

function provenanceReasons(
  baseline: DumpParseResult,
  current: DumpParseResult,
  acknowledge: (reason: string) => void,
): void {
  const a: BuildProvenance = buildProvenance(baseline);
  const b: BuildProvenance = buildProvenance(current);
  const differing = provenanceKeys.filter(
    (key) => a[key] !== undefined && b[key] !== undefined && a[key] !== b[key],
  );
  if (differing.length > 0) {
    acknowledge(
      `Build provenance differs (${differing.join(', ')}); acknowledge that this is an intentional cross-build comparison.`,
    );
  }
  const oneSided = provenanceKeys.some((key) => (a[key] === undefined) !== (b[key] === undefined));
  const empty = (p: BuildProvenance) => Object.keys(p).length === 0;
  if (
    !baseline.header.extMetadata ||
    !current.header.extMetadata ||
    empty(a) ||
    empty(b) ||
    oneSided
  ) {
    acknowledge('Build/scope provenance is missing or incomplete for at least one capture.');
  }
}

function knownClock(frequency: number): boolean {
  return Number.isFinite(frequency) && frequency > 0;
}

export function checkComparisonCompatibility(
  baseline: DumpParseResult,
  current: DumpParseResult,
): ComparisonCompatibility {
  const blocking = new Set<string>();
  const acknowledgement = new Set<string>();
  const block = (reason: string) => blocking.add(reason);
  const acknowledge = (reason: string) => acknowledgement.add(reason);
  const a = baseline.header;
  const b = current.header;

  if (!baseline.crcValid || !current.crcValid) {
    block('Both captures must have a valid CRC before regression results can be trusted.');
  }
  if (a.timeMode !== b.timeMode) {
    block(
      `Measurement modes differ (${a.timeModeName} vs ${b.timeModeName}); compare captures with the same time mode.`,
    );
  } else if (a.timeMode !== 0 && a.timeMode !== 1) {
    block(`Measurement mode ${a.timeModeName} is not recognized.`);
  }
  const idA = targetIdentity(baseline);
  const idB = targetIdentity(current);
  if (idA !== '' && idB !== '' && idA !== idB) {
    block('Target identities differ; this gate cannot compare captures from different targets.');
  } else if (idA === '' || idB === '') {
    acknowledge('Target identity is missing or incomplete for at least one capture.');
  }
  provenanceReasons(baseline, current, acknowledge);
  if (a.sessionId === 0 || b.sessionId === 0) {
    acknowledge('A capture has session ID 0, so its run provenance is not uniquely identified.');
  }
  if (!knownClock(a.frequency) || !knownClock(b.frequency)) {
    block(
      'Both captures must have a known, positive clock frequency before regression results can be trusted.',
    );
  } else if (a.frequency !== b.frequency) {
    block(
      `Clock frequencies differ (${a.frequency.toLocaleString()} Hz vs ${b.frequency.toLocaleString()} Hz); compare captures at the same clock frequency before evaluating the gate.`,
    );
  }
  if (a.version !== b.version) {
    acknowledge(
      `Capture protocol versions differ (v${a.version} vs v${b.version}); confirm the metric scope is comparable.`,
    );
  }
  const unhealthy = healthCounters
    .filter(([, field]) => a[field] > 0 || b[field] > 0)
    .map(
      ([label, field]) =>
        `${label} (baseline ${a[field].toLocaleString()}, current ${b[field].toLocaleString()})`,
    );
  if (unhealthy.length > 0) block(`Capture health counters are nonzero: ${unhealthy.join('; ')}.`);
  if (!isSameTargetBuild(baseline, current)) {
    acknowledge(
      'Symbol provenance is uncertain: without a matching target ELF identity, unresolved and resolved records may remain separate and same-address matches are not assumed.',
    );
  }
  return { blockingReasons: [...blocking], acknowledgementReasons: [...acknowledgement] };
}
