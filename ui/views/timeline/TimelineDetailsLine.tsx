// The line under the chart that describes the pinned span, else the hovered one.
import { Check, Copy } from 'lucide-react';
import { useEffect, useState } from 'react';

import { formatCycles, type DisplayUnit } from '../../model';
import type { TimelineSpan } from './timelineSpans';
import { copiedLabel } from './timelineText';

interface TimelineDetailsLineProps {
  span: TimelineSpan | null;
  pinned: boolean;
  displayUnit: DisplayUnit;
  frequency: number;
}

const confirmationMs = 2000;

function CopyButton({ text }: { text: string }) {
  const [copiedAt, setCopiedAt] = useState<number | null>(null);
  useEffect(() => {
    if (copiedAt === null) return;
    const timer = setTimeout(() => setCopiedAt(null), confirmationMs);
    return () => clearTimeout(timer);
  }, [copiedAt]);
  const name = `Copy "${text}" to clipboard`;
  const copy = () => {
    // A refused write leaves the button as it was.
    navigator.clipboard.writeText(text).then(
      () => setCopiedAt(Date.now()),
      () => undefined,
    );
  };
  return (
    <button
      type="button"
      className="btn button--small"
      title={name}
      aria-label={name}
      onClick={copy}
    >
      {copiedAt === null ? (
        <Copy size={14} aria-hidden="true" />
      ) : (
        <Check size={14} aria-hidden="true" />
      )}
      {copiedAt === null ? 'Copy' : 'Copied'}
    </button>
  );
}

export function TimelineDetailsLine({
  span,
  pinned,
  displayUnit,
  frequency,
}: TimelineDetailsLineProps) {
  if (!span)
    return (
      <p className="timeline-inspector muted">
        Drag to zoom a region · Hover or click a bar to inspect · Double-click to reset.
      </p>
    );
  const time = (ticks: number) => formatCycles(ticks, displayUnit, frequency);
  const marker = span.isSlaBreach === true;
  return (
    <p className="timeline-inspector">
      {pinned && <span className="timeline-pinned">PINNED</span>}
      <strong>{span.label}</strong> ({span.laneName}) —{' '}
      {marker ? (
        <>
          Event time: <code>{time(span.endTicks)}</code>
        </>
      ) : (
        <>
          Start: <code>{time(span.startTicks)}</code> → End: <code>{time(span.endTicks)}</code> |
          Duration: <strong>{time(span.durationTicks)}</strong> | Depth: {span.depth}
        </>
      )}{' '}
      {/* A new span gets a fresh button, without the last one's confirmation. */}
      <CopyButton key={span.id} text={copiedLabel(span.label, marker)} />
    </p>
  );
}
