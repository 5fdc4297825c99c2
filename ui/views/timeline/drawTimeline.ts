// Draws one frame of the chart. It assumes the context is already scaled to CSS pixels and that
// `visible` covers the view window; it reads the span list only for the spans drawn singly.
// Passes: backdrop and grid; lanes; bars grouped by lane and row so that each group is one
// path and one fill, each group's labels right after it (shallow rows first, so nested calls
// show above their callers); the hovered bar, opaque, on top; the selection band last.
import type { TimelineModel } from './timelineModel';
import { forEachOverlapping } from './laneColumns';
import { slaMarkerColor } from './timelineSpans';
import {
  markerOutline,
  selectionAccent,
  spanLabelColor,
  type TimelineColors,
} from './timelineColors';
import { gutterPx, headerPx, tickIntervals, tickToX, xToTick, type TimeScale } from './timeScale';
import { placeTickLabels } from './tickLabels';
import { drawKinds, firstRunEndingFrom, markerKind, type VisibleSpans } from './visibleSpans';

export interface Selection {
  readonly startXPx: number;
  readonly currentXPx: number;
}

export interface TimelineFrame {
  readonly widthPx: number;
  readonly heightPx: number;
  readonly scale: TimeScale;
  readonly laneHeightPx: number;
  readonly model: TimelineModel;
  readonly visible: VisibleSpans;
  readonly hoveredSpan: number | null;
  readonly hoveredLane: number | null;
  readonly selection: Selection | null;
  readonly colors: TimelineColors;
  readonly tickLabel: (ticks: number) => string;
}

const tickFont = '11px ui-monospace, SFMono-Regular, Menlo, monospace';
const spanFont = '600 11px ui-monospace, SFMono-Regular, monospace';
const selectionFont = 'bold 11px ui-monospace, SFMono-Regular, Menlo, monospace';
const barOpacity = 0.85;
// Bars narrower than this carry no label.
const labelMinWidthPx = 48;
const minBarWidthPx = 3;

// The band between the two ends of a selection, kept inside the plot.
export function selectionBand(
  selection: Selection,
  widthPx: number,
): { leftPx: number; rightPx: number } {
  return {
    leftPx: Math.max(gutterPx, Math.min(selection.startXPx, selection.currentXPx)),
    rightPx: Math.min(widthPx, Math.max(selection.startXPx, selection.currentXPx)),
  };
}

interface Bar {
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly height: number;
}

// The bar of the ticks [start, end] in a lane at a depth; null when it is out of view.
export function barOf(
  frame: Pick<TimelineFrame, 'scale' | 'laneHeightPx'>,
  lane: number,
  depth: number,
  startTicks: number,
  endTicks: number,
): Bar | null {
  const { window } = frame.scale;
  if (endTicks < window.startTicks || startTicks > window.endTicks) return null;
  const indent = Math.min(2, depth) * 7;
  const x0 = tickToX(frame.scale, Math.max(window.startTicks, startTicks));
  const x1 = tickToX(frame.scale, Math.min(window.endTicks, endTicks));
  return {
    x: x0,
    y: headerPx + lane * frame.laneHeightPx + 7 + indent,
    width: Math.max(minBarWidthPx, x1 - x0),
    height: Math.max(14, frame.laneHeightPx - 16 - indent),
  };
}

function drawBackdrop(ctx: CanvasRenderingContext2D, frame: TimelineFrame): void {
  const { widthPx, heightPx, colors, scale } = frame;
  ctx.fillStyle = colors.background;
  ctx.fillRect(0, 0, widthPx, heightPx);
  ctx.fillStyle = colors.header;
  ctx.fillRect(0, 0, widthPx, headerPx);
  ctx.strokeStyle = colors.grid;
  ctx.lineWidth = 1;
  ctx.beginPath();
  ctx.moveTo(0, headerPx);
  ctx.lineTo(widthPx, headerPx);
  const gridXs = Array.from(
    { length: tickIntervals + 1 },
    (_, i) => gutterPx + (i / tickIntervals) * scale.plotWidthPx,
  );
  for (const x of gridXs) {
    ctx.moveTo(x, headerPx);
    ctx.lineTo(x, heightPx);
  }
  ctx.stroke();
  ctx.fillStyle = colors.tickLabel;
  ctx.font = tickFont;
  const labels = gridXs.map((_, i) =>
    frame.tickLabel(scale.window.startTicks + (i / tickIntervals) * scale.window.visibleTicks),
  );
  const widths = labels.map((label) => ctx.measureText(label).width);
  placeTickLabels(gridXs, widths, widthPx).forEach((x, i) => {
    if (x !== null) ctx.fillText(labels[i] ?? '', x, 18);
  });
}

// Lane fills cover the grid inside the lanes, so the grid shows only below the last lane.
function drawLanes(ctx: CanvasRenderingContext2D, frame: TimelineFrame): void {
  const { widthPx, colors, laneHeightPx, model } = frame;
  model.lanes.forEach((_, lane) => {
    const top = headerPx + lane * laneHeightPx;
    ctx.fillStyle = lane % 2 === 0 ? colors.laneEven : colors.laneOdd;
    ctx.fillRect(0, top, widthPx, laneHeightPx);
    if (lane === frame.hoveredLane) {
      ctx.fillStyle = colors.hoveredLane;
      ctx.fillRect(gutterPx, top, widthPx - gutterPx, laneHeightPx);
    }
    ctx.strokeStyle = colors.grid;
    ctx.beginPath();
    ctx.moveTo(0, top + laneHeightPx);
    ctx.lineTo(widthPx, top + laneHeightPx);
    ctx.stroke();
    ctx.fillStyle = colors.gutter;
    ctx.fillRect(0, top, gutterPx, laneHeightPx);
  });
}

// Narrow bars are plain rectangles, each filled on its own: their corners are too small to
// see, and one path of thousands of overlapping shapes fills far slower than the shapes one by
// one. Wider bars are few (they take room on screen) and share one rounded path.
const roundedMinWidthPx = 8;

// The bar of the span at a position of the span columns.
function spanBar(frame: TimelineFrame, index: number): Bar | null {
  const { spans } = frame.model;
  return barOf(
    frame,
    spans.lane[index] ?? 0,
    spans.depth[index] ?? 0,
    spans.startTicks[index] ?? 0,
    spans.endTicks[index] ?? 0,
  );
}

// The lane's bars of one kind in view: merged runs, then singles with their span position.
function forEachBar(
  frame: TimelineFrame,
  lane: number,
  kind: number,
  visit: (bar: Bar, index: number | null) => void,
): void {
  const list = frame.visible.lanes[lane];
  if (!list) return;
  const depth = kind === markerKind ? 0 : kind;
  const runs = list.runs[kind];
  if (runs) {
    const { startTicks, endTicks } = frame.scale.window;
    for (let r = firstRunEndingFrom(runs, startTicks); 2 * r < runs.length; r++) {
      const start = runs[2 * r] ?? 0;
      if (start > endTicks) break;
      const bar = barOf(frame, lane, depth, start, runs[2 * r + 1] ?? start);
      if (bar) visit(bar, null);
    }
  }
  for (const index of list.spans[kind] ?? []) {
    const bar = spanBar(frame, index);
    if (bar) visit(bar, index);
  }
}

// Fills the bars in the current fill style; outlines them too for breach markers.
function paintBars(ctx: CanvasRenderingContext2D, bars: readonly Bar[], outlined: boolean): void {
  ctx.beginPath();
  for (const bar of bars) {
    if (bar.width < roundedMinWidthPx) ctx.fillRect(bar.x, bar.y, bar.width, bar.height);
    else ctx.roundRect(bar.x, bar.y, bar.width, bar.height, 3);
  }
  ctx.fill();
  if (!outlined) return;
  ctx.globalAlpha = 1;
  ctx.strokeStyle = markerOutline;
  ctx.lineWidth = 1.5;
  ctx.stroke();
  for (const bar of bars)
    if (bar.width < roundedMinWidthPx) ctx.strokeRect(bar.x, bar.y, bar.width, bar.height);
}

// Where the first call nested in a span starts, in ticks; Infinity without one. Nested bars
// are drawn over their caller's lower part, right across its label's line.
function firstNestedStart(frame: TimelineFrame, index: number): number {
  const { spans, laneColumns } = frame.model;
  const columns = laneColumns[spans.lane[index] ?? 0];
  const start = spans.startTicks[index] ?? 0;
  const depth = spans.depth[index] ?? 0;
  let nested = Infinity;
  if (!columns || spans.marker[index] === 1) return nested;
  forEachOverlapping(columns, start, spans.endTicks[index] ?? 0, (i) => {
    const candidate = columns.spanIndex[i] ?? 0;
    if ((columns.depth[i] ?? 0) <= depth || spans.marker[candidate] === 1) return false;
    if ((columns.startTicks[i] ?? 0) < start) return false;
    nested = columns.startTicks[i] ?? 0;
    return true;
  });
  return nested;
}

// A label is written only in the part of its bar before the first nested call, and only when
// that part is wide enough to hold some text.
function drawLabel(ctx: CanvasRenderingContext2D, frame: TimelineFrame, index: number): void {
  const bar = spanBar(frame, index);
  if (!bar || bar.width <= labelMinWidthPx) return;
  const right = Math.min(bar.x + bar.width, tickToX(frame.scale, firstNestedStart(frame, index)));
  if (right - bar.x <= labelMinWidthPx) return;
  const { spans } = frame.model;
  ctx.save();
  ctx.beginPath();
  ctx.rect(bar.x + 4, bar.y, right - bar.x - 8, bar.height);
  ctx.clip();
  ctx.fillText(spans.labels[spans.label[index] ?? 0] ?? '', bar.x + 5, bar.y + bar.height / 2 + 4);
  ctx.restore();
}

function drawBars(ctx: CanvasRenderingContext2D, frame: TimelineFrame): void {
  const bars: Bar[] = [];
  const labelled: number[] = [];
  ctx.font = spanFont;
  frame.model.lanes.forEach((laneInfo, lane) => {
    for (let kind = 0; kind < drawKinds; kind++) {
      bars.length = 0;
      labelled.length = 0;
      forEachBar(frame, lane, kind, (bar, index) => {
        bars.push(bar);
        if (index !== null && bar.width > labelMinWidthPx) labelled.push(index);
      });
      ctx.globalAlpha = barOpacity;
      ctx.fillStyle = kind === markerKind ? slaMarkerColor : laneInfo.color;
      paintBars(ctx, bars, kind === markerKind);
      ctx.globalAlpha = 1;
      ctx.fillStyle = spanLabelColor;
      for (const index of labelled) drawLabel(ctx, frame, index);
    }
  });
}

function drawHovered(ctx: CanvasRenderingContext2D, frame: TimelineFrame): void {
  const index = frame.hoveredSpan;
  if (index === null) return;
  const { spans, lanes } = frame.model;
  const bar = spanBar(frame, index);
  if (!bar) return;
  const marker = spans.marker[index] === 1;
  ctx.fillStyle = marker
    ? slaMarkerColor
    : (lanes[spans.lane[index] ?? 0]?.color ?? slaMarkerColor);
  paintBars(ctx, [bar], marker);
  ctx.fillStyle = spanLabelColor;
  ctx.font = spanFont;
  drawLabel(ctx, frame, index);
}

function drawSelection(ctx: CanvasRenderingContext2D, frame: TimelineFrame): void {
  if (!frame.selection) return;
  const { widthPx, heightPx, colors, scale } = frame;
  const { leftPx, rightPx } = selectionBand(frame.selection, widthPx);
  if (rightPx - leftPx <= 1) return;
  ctx.fillStyle = colors.selectionBand;
  ctx.fillRect(leftPx, headerPx, rightPx - leftPx, heightPx - headerPx);
  ctx.strokeStyle = selectionAccent;
  ctx.lineWidth = 1.5;
  ctx.strokeRect(leftPx, headerPx, rightPx - leftPx, heightPx - headerPx);
  const durationTicks = Math.max(0, xToTick(scale, rightPx) - xToTick(scale, leftPx));
  const text = `Δ ${frame.tickLabel(durationTicks)}`;
  ctx.font = selectionFont;
  const textWidth = ctx.measureText(text).width;
  const bandWidth = rightPx - leftPx;
  const boxX = Math.max(
    leftPx,
    Math.min(leftPx + (bandWidth - textWidth - 12) / 2, widthPx - textWidth - 16),
  );
  ctx.fillStyle = colors.selectionBox;
  ctx.beginPath();
  ctx.roundRect(boxX, 34, textWidth + 12, 18, 4);
  ctx.fill();
  ctx.fillStyle = selectionAccent;
  ctx.fillText(text, boxX + 6, 47);
}

export function drawTimeline(ctx: CanvasRenderingContext2D, frame: TimelineFrame): void {
  ctx.globalAlpha = 1;
  drawBackdrop(ctx, frame);
  drawLanes(ctx, frame);
  drawBars(ctx, frame);
  drawHovered(ctx, frame);
  drawSelection(ctx, frame);
}
