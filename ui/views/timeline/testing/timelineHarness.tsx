// A page that mounts the timeline view alone, for browser tests and benchmarks in Chromium.
import { flushSync } from 'react-dom';
import { createRoot, type Root } from 'react-dom/client';

import '../../../kit/app.css';
import { afterNextPaint } from '../../../kit/testing/afterNextPaint';
import type { StreamParseResult } from '../../../model';
import { demoSymbols, demoTaskNames } from '../../../demo/demoTables';
import { makeDemoStream } from '../../../demo/demoStream';
import { drawTimeline } from '../drawTimeline';
import { laneAtY } from '../hitTest';
import { timelineColors } from '../timelineColors';
import { TimelineEngineContext, indexedEngine } from '../timelineEngine';
import { formatTickLabel } from '../timelineText';
import { chartHeightPx, laneHeightOf, plotWidthOf, viewWindowOf, xToTick } from '../timeScale';
import type { VisibleSpans } from '../visibleSpans';
import { buildTimelineModel } from '../timelineModel';
import { buildSpanColumns } from '../timelineSpans';
import { TimelineView } from '../TimelineView';
import { repeatedStream } from './repeatedStream';
import { scanningEngine } from './scanningEngine';
import type { TimelineHarness } from './timelineHarnessTypes';

// Streams are made once per size: timings then do not pay for collecting a fresh million
// event objects made just before them.
const streams = new Map<number | undefined, StreamParseResult>();
function streamOf(eventCount?: number): StreamParseResult {
  let stream = streams.get(eventCount);
  if (!stream) {
    const demo = makeDemoStream();
    stream = eventCount === undefined ? demo : repeatedStream(demo, eventCount);
    streams.set(eventCount, stream);
  }
  return stream;
}

let root: Root | null = null;

const harness: TimelineHarness = {
  timing: null,
  copied: [],
  mount({ eventCount, theme = 'dark', displayUnit = 'cycles', frequency = 64_000_000, scanning }) {
    root?.unmount();
    document.documentElement.setAttribute('data-theme', theme);
    root = createRoot(document.getElementById('root') as HTMLElement);
    const stream = streamOf(eventCount);
    flushSync(() =>
      root?.render(
        <TimelineEngineContext value={scanning ? scanningEngine : indexedEngine}>
          <TimelineView
            stream={stream}
            frequency={frequency}
            displayUnit={displayUnit}
            symbols={demoSymbols}
            taskNames={demoTaskNames}
            theme={theme}
          />
        </TimelineEngineContext>,
      ),
    );
  },
  timeBuild(eventCount) {
    const stream = streamOf(eventCount);
    const start = performance.now();
    const spans = buildSpanColumns(stream.events, demoSymbols, demoTaskNames);
    buildTimelineModel(spans);
    return { spans: spans.count, buildMs: performance.now() - start };
  },
  timeFrames({ eventCount, scanning, kind, zoom, frames, widthPx }) {
    const engine = scanning ? scanningEngine : indexedEngine;
    const stream = streamOf(eventCount);
    const model = buildTimelineModel(buildSpanColumns(stream.events, demoSymbols, demoTaskNames));
    const canvas = document.createElement('canvas');
    canvas.width = widthPx;
    canvas.height = chartHeightPx;
    const context = canvas.getContext('2d');
    if (!context) return [];
    const plotWidthPx = plotWidthOf(widthPx);
    const laneHeightPx = laneHeightOf(chartHeightPx, model.lanes.length);
    const times: number[] = [];
    let previous: VisibleSpans | null = null;
    for (let frame = 0; frame < frames; frame++) {
      // Pans move 40 px a step from the middle; hovers alternate over two lanes.
      const panRatio = kind === 'pan' ? 0.5 + (frame * 40 * (1 / zoom)) / plotWidthPx : 0.5;
      const start = performance.now();
      const shown = viewWindowOf(model.extent, { zoom, panRatio });
      const scale = { window: shown, plotWidthPx };
      let hoveredSpan: number | null = null;
      let hoveredLane: number | null = null;
      if (kind === 'hover') {
        const xPx = 210 + ((frame * 97) % plotWidthPx);
        hoveredLane = laneAtY(
          28 + (frame % 2) * laneHeightPx * 2 + 10,
          laneHeightPx,
          model.lanes.length,
        );
        hoveredSpan =
          hoveredLane === null ? null : engine.spanAt(model, hoveredLane, xToTick(scale, xPx));
      }
      previous = engine.visibleSpans(model, shown, plotWidthPx, previous);
      drawTimeline(context, {
        widthPx,
        heightPx: chartHeightPx,
        scale,
        laneHeightPx,
        model,
        visible: previous,
        hoveredSpan,
        hoveredLane,
        selection: null,
        colors: timelineColors.dark,
        tickLabel: (ticks) => formatTickLabel(ticks, 'cycles', 64_000_000),
      });
      // Reading a pixel waits for the drawing to be done.
      context.getImageData(0, 0, 1, 1);
      times.push(performance.now() - start);
    }
    return times;
  },
  armTiming(type) {
    harness.timing = new Promise((resolve) => {
      document.addEventListener(
        type,
        () => {
          const start = performance.now();
          // The view renders in a task after the event and asks for its frame then: the clock
          // stops after the frame that follows that task.
          setTimeout(() => void afterNextPaint().then(() => resolve(performance.now() - start)));
        },
        { capture: true, once: true },
      );
    });
  },
};

// The clipboard, recorded: headless pages cannot read the system clipboard back.
Object.defineProperty(navigator, 'clipboard', {
  value: {
    writeText: (text: string) => {
      harness.copied.push(text);
      return Promise.resolve();
    },
  },
});

window.timelineHarness = harness;
