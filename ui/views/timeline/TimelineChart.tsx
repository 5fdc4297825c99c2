// The chart: the canvas and, over its label gutter, the column of lane labels. It owns the
// pointer gestures and the drawing; the view owns zoom, pan, hover and pin.
import {
  useContext,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type PointerEvent as ReactPointerEvent,
} from 'react';

import { drawTimeline, selectionBand, type Selection } from './drawTimeline';
import { laneAtY } from './hitTest';
import { TimelineLaneLabels } from './TimelineLaneLabels';
import { timelineColors, type TimelineTheme } from './timelineColors';
import { TimelineEngineContext } from './timelineEngine';
import type { TimelineModel } from './timelineModel';
import {
  chartHeightPx,
  gutterPx,
  headerPx,
  laneHeightOf,
  plotWidthOf,
  viewWindowOf,
  xToTick,
  type TimeScale,
  type ViewPosition,
} from './timeScale';
import { useFrameScheduler } from './useFrameScheduler';
import { panBy, wheelView, zoomToBand } from './viewControls';
import type { VisibleSpans } from './visibleSpans';

export interface Hover {
  readonly span: number | null;
  readonly lane: number | null;
}

interface TimelineChartProps {
  model: TimelineModel;
  view: ViewPosition;
  onViewChange: (view: ViewPosition) => void;
  hoveredSpan: number | null;
  hoveredLane: number | null;
  onHover: (hover: Hover) => void;
  onHoverLane: (lane: number | null) => void;
  // Called on a click: pins the hovered span, unpins it, or clears the pin without one.
  onClick: () => void;
  onReset: () => void;
  theme: TimelineTheme;
  tickLabel: (ticks: number) => string;
}

interface DragOrigin {
  readonly xPx: number;
  readonly panRatio: number;
  readonly pan: boolean;
}

// A selection band narrower than this is a click.
const minBandPx = 8;

export function TimelineChart(props: TimelineChartProps) {
  const { model, view, hoveredSpan, hoveredLane, theme, tickLabel } = props;
  const engine = useContext(TimelineEngineContext);
  const wrapper = useRef<HTMLDivElement>(null);
  const canvas = useRef<HTMLCanvasElement>(null);
  const [widthPx, setWidthPx] = useState(0);
  const [selection, setSelection] = useState<Selection | null>(null);
  const [panning, setPanning] = useState(false);
  const [overPlot, setOverPlot] = useState(false);
  const origin = useRef<DragOrigin | null>(null);
  // The last preparation, kept with the model it was made from.
  const prepared = useRef<{ model: TimelineModel; visible: VisibleSpans } | null>(null);

  const laneHeightPx = laneHeightOf(chartHeightPx, model.lanes.length);
  const scale: TimeScale = {
    window: viewWindowOf(model.extent, view),
    plotWidthPx: plotWidthOf(widthPx),
  };

  const requestDraw = useFrameScheduler(() => {
    const element = canvas.current;
    const context = widthPx > 0 ? element?.getContext('2d') : null;
    if (!element || !context) return;
    const ratio = window.devicePixelRatio || 1;
    const backingWidth = Math.round(widthPx * ratio);
    const backingHeight = Math.round(chartHeightPx * ratio);
    if (element.width !== backingWidth) element.width = backingWidth;
    if (element.height !== backingHeight) element.height = backingHeight;
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    const previous = prepared.current?.model === model ? prepared.current.visible : null;
    const visible = engine.visibleSpans(model, scale.window, scale.plotWidthPx, previous);
    prepared.current = { model, visible };
    drawTimeline(context, {
      widthPx,
      heightPx: chartHeightPx,
      scale,
      laneHeightPx,
      model,
      visible,
      hoveredSpan,
      hoveredLane,
      selection,
      colors: timelineColors[theme],
      tickLabel,
    });
  });
  // Everything drawn is a prop or state of this component: any render may change the picture.
  useLayoutEffect(requestDraw);

  useLayoutEffect(() => {
    const element = wrapper.current;
    if (!element) return;
    setWidthPx(element.clientWidth);
    const observer =
      typeof ResizeObserver === 'undefined'
        ? null
        : new ResizeObserver(() => setWidthPx(element.clientWidth));
    observer?.observe(element);
    return () => observer?.disconnect();
  }, []);

  // The wheel must be able to cancel the page's scrolling, which React's wheel handler cannot:
  // the listener is registered by hand, not passive, and reads the latest props through a ref.
  const onWheel = useRef<(event: WheelEvent) => void>(() => {});
  useEffect(() => {
    onWheel.current = (event) => {
      event.preventDefault();
      const xPx = event.clientX - (wrapper.current?.getBoundingClientRect().left ?? 0);
      const next = wheelView(
        model.extent,
        view,
        { xPx, deltaX: event.deltaX, deltaY: event.deltaY, shiftKey: event.shiftKey },
        scale.plotWidthPx,
      );
      if (next !== view) props.onViewChange(next);
    };
  });
  useEffect(() => {
    const element = wrapper.current;
    const listener = (event: WheelEvent) => onWheel.current(event);
    element?.addEventListener('wheel', listener, { passive: false });
    return () => element?.removeEventListener('wheel', listener);
  }, []);

  const pointOf = (event: ReactPointerEvent) => {
    const box = event.currentTarget.getBoundingClientRect();
    return { xPx: event.clientX - box.left, yPx: event.clientY - box.top };
  };

  const onPointerDown = (event: ReactPointerEvent<HTMLCanvasElement>) => {
    const { xPx } = pointOf(event);
    if (xPx < gutterPx) return;
    const pan = event.button === 1 || event.shiftKey;
    origin.current = { xPx, panRatio: view.panRatio, pan };
    if (pan) setPanning(true);
    else if (event.button === 0) setSelection({ startXPx: xPx, currentXPx: xPx });
    event.currentTarget.setPointerCapture(event.pointerId);
    if (event.button === 1) event.preventDefault();
  };

  const onPointerMove = (event: ReactPointerEvent<HTMLCanvasElement>) => {
    if (model.lanes.length === 0) return;
    const { xPx, yPx } = pointOf(event);
    const drag = origin.current;
    if (drag?.pan) {
      props.onViewChange(
        panBy(model.extent, view, drag.panRatio, -(xPx - drag.xPx), scale.plotWidthPx),
      );
      return;
    }
    if (selection) {
      setSelection({ ...selection, currentXPx: Math.min(widthPx, Math.max(gutterPx, xPx)) });
      return;
    }
    if (xPx < gutterPx || yPx < headerPx) {
      setOverPlot(false);
      props.onHover({ span: null, lane: null });
      return;
    }
    setOverPlot(true);
    const lane = laneAtY(yPx, laneHeightPx, model.lanes.length);
    if (lane === null) props.onHover({ span: null, lane: null });
    else props.onHover({ span: engine.spanAt(model, lane, xToTick(scale, xPx)), lane });
  };

  const onPointerUp = (event: ReactPointerEvent<HTMLCanvasElement>) => {
    if (event.currentTarget.hasPointerCapture(event.pointerId))
      event.currentTarget.releasePointerCapture(event.pointerId);
    origin.current = null;
    setPanning(false);
    if (!selection) return;
    const { leftPx, rightPx } = selectionBand(selection, widthPx);
    if (rightPx - leftPx >= minBandPx)
      props.onViewChange(zoomToBand(model.extent, xToTick(scale, leftPx), xToTick(scale, rightPx)));
    else props.onClick();
    setSelection(null);
  };

  const onPointerLeave = () => {
    setOverPlot(false);
    props.onHoverLane(null);
    if (!origin.current) props.onHover({ span: null, lane: null });
  };

  let cursor = 'default';
  if (panning) cursor = 'grabbing';
  else if (overPlot && hoveredSpan !== null) cursor = 'pointer';
  else if (overPlot) cursor = 'crosshair';

  return (
    <div className="timeline-chart" ref={wrapper} style={{ height: chartHeightPx }}>
      <canvas
        ref={canvas}
        className="timeline-chart__canvas"
        aria-hidden="true"
        style={{ cursor }}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerUp}
        onPointerCancel={onPointerUp}
        onPointerLeave={onPointerLeave}
        onDoubleClick={props.onReset}
      />
      <TimelineLaneLabels
        lanes={model.lanes}
        laneHeightPx={laneHeightPx}
        hoveredLane={hoveredLane}
        onHoverLane={props.onHoverLane}
      />
    </div>
  );
}
