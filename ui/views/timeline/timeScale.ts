// The chart's fixed geometry and the one conversion between ticks and canvas pixels (CSS pixels).
import type { TimeExtent } from './timelineModel';

export const gutterPx = 210;
const rightPaddingPx = 16;
export const headerPx = 28;
const bottomPaddingPx = 8;
export const minLanePx = 46;
export const chartHeightPx = 360;
export const tickIntervals = 8;
export const timelineMaxZoom = 128;

export function plotWidthOf(canvasWidthPx: number): number {
  return Math.max(100, canvasWidthPx - gutterPx - rightPaddingPx);
}

export function laneHeightOf(canvasHeightPx: number, laneCount: number): number {
  return Math.max(
    minLanePx,
    (canvasHeightPx - headerPx - bottomPaddingPx) / Math.max(1, laneCount),
  );
}

// The zoom and pan the user chose; the window follows from them and the extent.
export interface ViewPosition {
  // 1 to `timelineMaxZoom`.
  readonly zoom: number;
  // 0 to 1: where the window sits within the range it can move over.
  readonly panRatio: number;
}

export interface ViewWindow {
  readonly startTicks: number;
  readonly endTicks: number;
  readonly visibleTicks: number;
}

export function viewWindowOf(extent: TimeExtent, { zoom, panRatio }: ViewPosition): ViewWindow {
  const visibleTicks = extent.fullRange / zoom;
  const startTicks = extent.minTick + panRatio * Math.max(0, extent.fullRange - visibleTicks);
  return { startTicks, endTicks: startTicks + visibleTicks, visibleTicks };
}

export interface TimeScale {
  readonly window: ViewWindow;
  readonly plotWidthPx: number;
}

export function tickToX({ window, plotWidthPx }: TimeScale, ticks: number): number {
  return gutterPx + ((ticks - window.startTicks) / window.visibleTicks) * plotWidthPx;
}

export function xToTick({ window, plotWidthPx }: TimeScale, xPx: number): number {
  return window.startTicks + ((xPx - gutterPx) / plotWidthPx) * window.visibleTicks;
}
