import { describe, expect, it } from 'vitest';

import type { TimeExtent } from './timelineModel';
import { gutterPx, viewWindowOf, type ViewPosition } from './timeScale';
import { initialView, panBy, wheelView, zoomByFactor, zoomToBand } from './viewControls';

const extent: TimeExtent = { minTick: 1_000, maxTick: 11_000, fullRange: 10_000 };
const plotWidthPx = 800;
const wheel = (xPx: number, deltaY: number, deltaX = 0, shiftKey = false) => ({
  xPx,
  deltaX,
  deltaY,
  shiftKey,
});

describe('zoom buttons', () => {
  it('reach 1.5 to the 7th in seven steps and stop at 128 and 1', () => {
    let view = initialView;
    for (let i = 0; i < 7; i++) view = zoomByFactor(view, 1.5);
    expect(view.zoom.toFixed(2)).toBe('17.09');
    for (let i = 0; i < 20; i++) view = zoomByFactor(view, 1.5);
    expect(view.zoom).toBe(128);
    expect(zoomByFactor(initialView, 1 / 1.5)).toBe(initialView);
    expect(zoomByFactor({ zoom: 4, panRatio: 0.3 }, 1.5)).toEqual({ zoom: 6, panRatio: 0.3 });
  });
});

describe('wheel', () => {
  it.each([
    ['the left edge keeps the start', gutterPx, 'startTicks'],
    ['the right edge keeps the end', gutterPx + plotWidthPx, 'endTicks'],
    ['past the right edge acts as the edge', gutterPx + plotWidthPx + 10, 'endTicks'],
  ] as const)('zooming in at %s', (_, xPx, kept) => {
    const view: ViewPosition = { zoom: 2, panRatio: 0.5 };
    const before = viewWindowOf(extent, view);
    const after = wheelView(extent, view, wheel(xPx, -100), plotWidthPx);
    expect(after.zoom).toBe(2.5);
    expect(viewWindowOf(extent, after)[kept]).toBeCloseTo(before[kept], 6);
  });

  it('keeps the time under the cursor in the middle of the plot', () => {
    const view: ViewPosition = { zoom: 3, panRatio: 0.2 };
    const xPx = gutterPx + plotWidthPx / 4;
    const at = (v: ViewPosition) =>
      viewWindowOf(extent, v).startTicks + viewWindowOf(extent, v).visibleTicks / 4;
    expect(at(wheelView(extent, view, wheel(xPx, 50), plotWidthPx))).toBeCloseTo(at(view), 6);
  });

  it.each([
    ['over the lane labels', { zoom: 2, panRatio: 0.5 }, wheel(gutterPx - 1, -100)],
    ['zooming in at 128', { zoom: 128, panRatio: 0.5 }, wheel(400, -100)],
    ['zooming out at 1', initialView, wheel(400, 100)],
    ['a Shift wheel at zoom 1', initialView, wheel(400, 100, 0, true)],
    ['a zero pan', { zoom: 2, panRatio: 0.5 }, wheel(400, 0, 0, true)],
  ] as const)('does nothing %s', (_, view, input) => {
    expect(wheelView(extent, view, input, plotWidthPx)).toBe(view);
  });

  it('returns to zoom 1 and pan 0 when zooming out reaches 1', () => {
    expect(wheelView(extent, { zoom: 1.2, panRatio: 0.7 }, wheel(500, 10), plotWidthPx)).toEqual(
      initialView,
    );
  });

  it('pans by the vertical delta with Shift, else by a larger horizontal one, also over the labels', () => {
    const view: ViewPosition = { zoom: 4, panRatio: 0.5 };
    // 80 px of an 800 px plot showing 2,500 ticks of 7,500 movable ones.
    const step = (80 / 800) * (2_500 / 7_500);
    expect(wheelView(extent, view, wheel(10, 80, 0, true), plotWidthPx).panRatio).toBeCloseTo(
      0.5 + step,
    );
    expect(wheelView(extent, view, wheel(400, 10, -80), plotWidthPx).panRatio).toBeCloseTo(
      0.5 - step,
    );
    // A Shift+wheel the browser has already turned horizontal.
    expect(wheelView(extent, view, wheel(400, 0, 80, true), plotWidthPx).panRatio).toBeCloseTo(
      0.5 + step,
    );
    expect(wheelView(extent, view, wheel(400, 1e9, 0, true), plotWidthPx).panRatio).toBe(1);
  });
});

describe('dragging and band zoom', () => {
  it('pans from the ratio at the press, dragging right showing earlier times', () => {
    const view: ViewPosition = { zoom: 4, panRatio: 0.4 };
    expect(panBy(extent, view, 0.5, -80, plotWidthPx).panRatio).toBeCloseTo(
      0.5 - (0.1 * 2_500) / 7_500,
    );
    expect(panBy(extent, view, 0.5, 0, plotWidthPx).panRatio).toBe(0.5);
    expect(panBy(extent, initialView, 0, 80, plotWidthPx)).toBe(initialView);
  });

  it.each([
    ['a band of 2,500 ticks', 3_500, 6_000, { zoom: 4, panRatio: 2_500 / 7_500 }],
    [
      'a band under one tick counts as one',
      5_000,
      5_000.2,
      { zoom: 128, panRatio: 4_000 / (10_000 - 10_000 / 128) },
    ],
    ['the whole range', 1_000, 11_000, { zoom: 1, panRatio: 0 }],
  ] as const)('zooms to %s', (_, from, to, expected) => {
    const view = zoomToBand(extent, from, to);
    expect(view.zoom).toBeCloseTo(expected.zoom, 9);
    expect(view.panRatio).toBeCloseTo(expected.panRatio, 9);
  });
});
