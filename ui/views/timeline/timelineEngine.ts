// How the view finds what to draw and what lies under the pointer. The view takes it from a
// context so that a benchmark can put a baseline in its place; the app always uses the index.
import { createContext } from 'react';

import { spanAt } from './hitTest';
import type { TimelineModel } from './timelineModel';
import type { ViewWindow } from './timeScale';
import { visibleSpansFor, type VisibleSpans } from './visibleSpans';

export interface TimelineEngine {
  visibleSpans(
    model: TimelineModel,
    window: ViewWindow,
    plotWidthPx: number,
    previous: VisibleSpans | null,
  ): VisibleSpans;
  spanAt(model: TimelineModel, lane: number, ticks: number): number | null;
}

export const indexedEngine: TimelineEngine = { visibleSpans: visibleSpansFor, spanAt };

export const TimelineEngineContext = createContext<TimelineEngine>(indexedEngine);
