// The Timeline tab: the swimlane chart of a stream's spans with its controls, the lane labels,
// the span table and the inspector line. Spans and lanes are worked out once per stream, symbol
// table and lane names; zoom, pan and hover only redraw.
import { RotateCcw, ZoomIn, ZoomOut } from 'lucide-react';
import { useCallback, useMemo, useState } from 'react';

import type { DisplayUnit, StreamParseResult } from '../../model';
import type { SymbolMap } from '../../symbols/types';
import { TimelineChart, type Hover } from './TimelineChart';
import type { TimelineTheme } from './timelineColors';
import { TimelineDetailsLine } from './TimelineDetailsLine';
import { TimelineLegend } from './TimelineLegend';
import { buildTimelineModel } from './timelineModel';
import { buildSpanColumns, timelineSpanAt, type SpanColumns } from './timelineSpans';
import { TimelineTable } from './TimelineTable';
import { clampPage, formatTickLabel, timelinePageSize } from './timelineText';
import { viewWindowOf, type ViewPosition } from './timeScale';
import { initialView, zoomByFactor } from './viewControls';

import './timeline.css';

export interface TimelineViewProps {
  stream: StreamParseResult;
  frequency: number;
  displayUnit?: DisplayUnit;
  symbols?: SymbolMap | null;
  taskNames?: ReadonlyMap<number, string> | null;
  theme?: TimelineTheme;
}

// A span chosen by hover or pin, remembered with the columns it indexes so that a new stream's
// spans never show an old choice.
interface Chosen {
  readonly spans: SpanColumns;
  readonly index: number;
}

const buttonZoomFactor = 1.5;

export function TimelineView({
  stream,
  frequency,
  displayUnit = 'cycles',
  symbols,
  taskNames,
  theme = 'dark',
}: TimelineViewProps) {
  const spans = useMemo(
    () => buildSpanColumns(stream.events, symbols, taskNames),
    [stream.events, symbols, taskNames],
  );
  const model = useMemo(() => buildTimelineModel(spans), [spans]);
  const [view, setView] = useState<ViewPosition>(initialView);
  const [hovered, setHovered] = useState<Chosen | null>(null);
  const [pinned, setPinned] = useState<Chosen | null>(null);
  const [hoveredLane, setHoveredLane] = useState<number | null>(null);
  const [requestedPage, setPage] = useState(0);

  const hoveredSpan = hovered?.spans === spans ? hovered.index : null;
  const pinnedSpan = pinned?.spans === spans ? pinned.index : null;
  const page = clampPage(requestedPage, spans.count);
  if (page !== requestedPage) setPage(page);
  const pageSpans = useMemo(() => {
    const first = page * timelinePageSize;
    const end = Math.min(spans.count, first + timelinePageSize);
    return Array.from({ length: end - first }, (_, i) => timelineSpanAt(spans, first + i));
  }, [spans, page]);

  const tickLabel = useCallback(
    (ticks: number) => formatTickLabel(ticks, displayUnit, frequency),
    [displayUnit, frequency],
  );
  const onHover = useCallback(
    ({ span, lane }: Hover) => {
      setHovered((old) =>
        span === null
          ? null
          : old?.spans === spans && old.index === span
            ? old
            : { spans, index: span },
      );
      setHoveredLane(lane);
    },
    [spans],
  );
  const onClick = useCallback(() => {
    setPinned((old) => {
      if (hoveredSpan === null) return null;
      return old?.spans === spans && old.index === hoveredSpan
        ? null
        : { spans, index: hoveredSpan };
    });
  }, [spans, hoveredSpan]);
  const reset = useCallback(() => {
    setView(initialView);
    setPinned(null);
  }, []);

  const shown = viewWindowOf(model.extent, view);
  const shownIndex = pinnedSpan ?? hoveredSpan;
  const stats = stream.stats;

  return (
    <section className="timeline-view" aria-labelledby="timeline-title">
      <header className="timeline-view__header">
        <div>
          <h2 id="timeline-title">
            Real-Time RTOS Swimlane &amp; Kernel Event Timeline (PROF-STREAM)
          </h2>
          <p className="muted">
            {stream.events.length.toLocaleString()} stream tokens decoded · Frames Valid:{' '}
            {stats.framesValid}/{stats.framesReceived} · CRC Errors: {stats.framesCrcError} ·
            Sequence Drops: {stats.droppedFrames}
          </p>
        </div>
        {spans.count > 0 && (
          <div className="timeline-view__controls">
            <button
              type="button"
              className="btn"
              title="Zoom In"
              onClick={() => setView((v) => zoomByFactor(v, buttonZoomFactor))}
            >
              <ZoomIn size={14} aria-hidden="true" />
              Zoom In
            </button>
            <button
              type="button"
              className="btn"
              title="Zoom Out"
              onClick={() => setView((v) => zoomByFactor(v, 1 / buttonZoomFactor))}
            >
              <ZoomOut size={14} aria-hidden="true" />
              Zoom Out
            </button>
            <button type="button" className="btn" title="Reset View" onClick={reset}>
              <RotateCcw size={14} aria-hidden="true" />
              Reset
            </button>
            {view.zoom > 1 && (
              <input
                type="range"
                className="timeline-view__pan"
                min={0}
                max={1}
                step={0.01}
                value={view.panRatio}
                title="Pan timeline window"
                aria-label="Pan timeline window"
                aria-valuetext={`${tickLabel(shown.startTicks)} to ${tickLabel(shown.endTicks)}`}
                onChange={(event) => {
                  const panRatio = Number(event.currentTarget.value);
                  setView((v) => ({ ...v, panRatio }));
                }}
              />
            )}
          </div>
        )}
      </header>
      {spans.count === 0 ? (
        <p className="muted">
          {stream.events.length === 0
            ? 'No decoded timeline events are available. Load a .stream or .stfr file with timeline events.'
            : 'No timeline spans can be displayed from these events. Most spans require matching start and end events; some event types do not produce spans.'}
        </p>
      ) : (
        <>
          <p className="timeline-view__info">
            <span>
              Canvas view: {tickLabel(shown.startTicks)} to {tickLabel(shown.endTicks)} · Zoom{' '}
              {view.zoom.toFixed(2)}×
            </span>
            <span className="muted">
              Drag to select &amp; zoom region · Wheel to zoom at cursor · Middle-click or
              Shift+drag to pan · Double-click to reset
            </span>
          </p>
          <TimelineChart
            model={model}
            view={view}
            onViewChange={setView}
            hoveredSpan={hoveredSpan}
            hoveredLane={hoveredLane}
            onHover={onHover}
            onHoverLane={setHoveredLane}
            onClick={onClick}
            onReset={reset}
            theme={theme}
            tickLabel={tickLabel}
          />
          <TimelineTable
            pageSpans={pageSpans}
            spanCount={spans.count}
            page={page}
            onPageChange={setPage}
            displayUnit={displayUnit}
            frequency={frequency}
          />
          <footer className="timeline-view__footer">
            <TimelineLegend />
            <TimelineDetailsLine
              span={shownIndex === null ? null : timelineSpanAt(spans, shownIndex)}
              pinned={pinnedSpan !== null}
              displayUnit={displayUnit}
              frequency={frequency}
            />
          </footer>
        </>
      )}
    </section>
  );
}
