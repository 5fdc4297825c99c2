// What the timeline harness page offers to browser tests and benchmarks, as `window.timelineHarness`.
import type { DisplayUnit } from '../../../model';

export interface TimelineMountOptions {
  // The demo stream repeated to this many events; the demo stream itself when absent.
  eventCount?: number;
  theme?: 'dark' | 'light';
  displayUnit?: DisplayUnit;
  frequency?: number;
  // The benchmark's baseline, which scans every span each frame.
  scanning?: boolean;
}

export interface FrameTimingOptions {
  eventCount: number;
  scanning: boolean;
  kind: 'pan' | 'hover';
  zoom: number;
  frames: number;
  widthPx: number;
}

export interface TimelineHarness {
  mount(options: TimelineMountOptions): void;
  // Milliseconds to build the spans and the lane columns of a repeated demo stream.
  timeBuild(eventCount: number): { spans: number; buildMs: number };
  // The work of drawn frames without the page around them: for each step, finding what to draw
  // (a pan moves the window by `stepPx`; a hover looks up the span under a new point) and
  // drawing it on a canvas of the chart's size. Milliseconds per frame, in order.
  timeFrames(options: FrameTimingOptions): number[];
  // Starts a clock at the next event of this type (captured at the document) and stops it at the
  // first frame painted after the view has rendered it; `timing` gives the milliseconds.
  armTiming(type: string): void;
  timing: Promise<number> | null;
  // The clipboard's text as written by the page.
  copied: string[];
}

declare global {
  interface Window {
    timelineHarness: TimelineHarness;
  }
}
