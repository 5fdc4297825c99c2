import { useEffect, useState } from 'react';
import { createPortal } from 'react-dom';

import type { DisplayUnit, DumpParseResult } from '../model';
import { onWarmUpSample } from '../platform';
import { CaptureKpiRibbon } from '../views/metrics/CaptureKpiRibbon';
import { MetricsTable } from '../views/metrics/MetricsTable';
import { SnapshotLine } from './SnapshotLine';

// How long the sample stays when no frame comes (a hidden window paints none).
const longestStayMs = 1000;

// The first large snapshot of a fresh window used to wait about a quarter of a second longer
// than every later one: the engine compiled the table's code, and the page resolved its styles
// and laid out its fonts, only when they first met one. The shell's start-up sample goes through
// the same rebuild and is laid out once, out of sight and out of reach, while the window idles
// after start-up; the user's first snapshot finds all of it ready.
export function SnapshotWarmUp({ displayUnit }: { displayUnit: DisplayUnit }) {
  const [sample, setSample] = useState<DumpParseResult | null>(null);
  useEffect(() => onWarmUpSample<DumpParseResult>(setSample), []);
  useEffect(() => {
    if (!sample) return;
    // Gone after the frame that laid it out.
    let frame = requestAnimationFrame(() => {
      frame = requestAnimationFrame(() => setSample(null));
    });
    const timer = setTimeout(() => setSample(null), longestStayMs);
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
    };
  }, [sample]);
  if (!sample) return null;
  return createPortal(
    <div className="snapshot-warm-up" aria-hidden="true" inert>
      <SnapshotLine
        label="Start-up sample"
        frequency={sample.header.frequency}
        displayUnit={displayUnit}
      />
      <CaptureKpiRibbon dump={sample} displayUnit={displayUnit} />
      <MetricsTable
        records={sample.records}
        frequency={sample.header.frequency}
        selectedAddress={null}
        displayUnit={displayUnit}
        onSelectRecord={() => {}}
      />
    </div>,
    document.body,
  );
}
