// How wheel, drag, band selection and the zoom buttons move the view. Pure: each takes the
// extent and the current position and returns the next one (the same object when nothing moves).
import type { TimeExtent } from './timelineModel';
import { gutterPx, timelineMaxZoom, viewWindowOf, type ViewPosition } from './timeScale';

const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));
const clampZoom = (zoom: number) => clamp(zoom, 1, timelineMaxZoom);

export const initialView: ViewPosition = { zoom: 1, panRatio: 0 };

// Pan ratio that puts the window of this zoom at `startTicks`; 0 when the window cannot move.
function panRatioAt(extent: TimeExtent, zoom: number, startTicks: number): number {
  const movable = extent.fullRange - extent.fullRange / zoom;
  return movable > 0 ? clamp((startTicks - extent.minTick) / movable, 0, 1) : 0;
}

// Moves the window `deltaPx` plot pixels later than it was at `fromRatio`; nothing at zoom 1.
export function panBy(
  extent: TimeExtent,
  view: ViewPosition,
  fromRatio: number,
  deltaPx: number,
  plotWidthPx: number,
): ViewPosition {
  const { visibleTicks } = viewWindowOf(extent, view);
  const movable = extent.fullRange - visibleTicks;
  if (movable <= 0) return view;
  const panRatio = clamp(fromRatio + ((deltaPx / plotWidthPx) * visibleTicks) / movable, 0, 1);
  return panRatio === view.panRatio ? view : { ...view, panRatio };
}

export interface WheelInput {
  readonly xPx: number;
  readonly deltaX: number;
  readonly deltaY: number;
  readonly shiftKey: boolean;
}

// Shift or a mostly horizontal wheel pans (also over the lane labels); otherwise the wheel
// zooms about the time under the cursor, so that time stays where it is.
export function wheelView(
  extent: TimeExtent,
  view: ViewPosition,
  { xPx, deltaX, deltaY, shiftKey }: WheelInput,
  plotWidthPx: number,
): ViewPosition {
  if (shiftKey || Math.abs(deltaX) > Math.abs(deltaY)) {
    // Browsers on some systems turn a Shift+wheel into a horizontal one before the page sees
    // it: with Shift, the horizontal delta stands in for a vertical one that is 0.
    const delta = shiftKey ? deltaY || deltaX : deltaX;
    return delta === 0 ? view : panBy(extent, view, view.panRatio, delta, plotWidthPx);
  }
  if (xPx < gutterPx || deltaY === 0) return view;
  const window = viewWindowOf(extent, view);
  const f = clamp((xPx - gutterPx) / plotWidthPx, 0, 1);
  const anchor = window.startTicks + f * window.visibleTicks;
  const zoom = clampZoom(deltaY < 0 ? view.zoom * 1.25 : view.zoom / 1.25);
  if (zoom === view.zoom) return view;
  if (zoom <= 1) return initialView;
  const visibleTicks = extent.fullRange / zoom;
  const startTicks = clamp(
    anchor - f * visibleTicks,
    extent.minTick,
    extent.maxTick - visibleTicks,
  );
  return { zoom, panRatio: panRatioAt(extent, zoom, startTicks) };
}

// Zooms to the ticks between two plot positions; a band under one tick counts as one tick.
export function zoomToBand(extent: TimeExtent, fromTicks: number, toTicks: number): ViewPosition {
  const zoom = clampZoom(extent.fullRange / Math.max(1, toTicks - fromTicks));
  return { zoom, panRatio: panRatioAt(extent, zoom, fromTicks) };
}

// The Zoom In and Zoom Out buttons keep the pan ratio.
export function zoomByFactor(view: ViewPosition, factor: number): ViewPosition {
  const zoom = clampZoom(view.zoom * factor);
  return zoom === view.zoom ? view : { ...view, zoom };
}
