// Every caller edge of the inspected function (same address), with its part of their cycles and
// the inlined frames its return address resolved to.
import { formatCycles, type DisplayUnit, type DumpRecord, type SourceFrame } from '../../model';
import { formatFrameLocation } from '../../symbols/lookup';

export interface CallSite {
  record: DumpRecord;
  // "Inlined: …" when the caller site resolved to more than one frame.
  inlined: string | null;
  // "Total: … (…%) · Avg: … · Max: …".
  figures: string;
}

// Innermost first, as the resolver gives them; a frame without a function name was inlined
// from code the debug data does not name.
export function inlinedFramesLine(frames: readonly SourceFrame[] | undefined): string | null {
  if (!frames || frames.length <= 1) return null;
  const names = frames.map((frame) => {
    const location = formatFrameLocation(frame);
    const name = frame.function ?? '<inline>';
    return location === null ? name : `${name} (${location})`;
  });
  return `Inlined: ${names.join(' ← ')}`;
}

export function callSites(
  record: DumpRecord,
  records: readonly DumpRecord[],
  unit: DisplayUnit,
  frequency: number,
): CallSite[] {
  const sites = records.filter((r) => r.fnAddress === record.fnAddress);
  let total = 0;
  for (const site of sites) total += site.totalCycles;
  const cycles = (value: number) => formatCycles(value, unit, frequency);
  return sites.map((site) => {
    const share = total > 0 ? (site.totalCycles / total) * 100 : 0;
    return {
      record: site,
      inlined: inlinedFramesLine(site.callerInlineFrames),
      figures: `Total: ${cycles(site.totalCycles)} (${share.toFixed(1)}%) · Avg: ${cycles(site.avgCycles)} · Max: ${cycles(site.maxCycles)}`,
    };
  });
}
