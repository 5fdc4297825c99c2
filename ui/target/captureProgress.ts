// What a capture worker reports after every chunk it receives.
export interface CaptureProgress {
  received: number;
  // Received bytes at which the first PROF block will be complete; null until its header came.
  expected: number | null;
}

export function captureProgressPercent(progress?: CaptureProgress | null): number | null {
  if (!progress || !progress.expected) return null;
  // Multiplying first keeps the figure exact: 29 / 100 * 100 is 28.999... in floating point.
  return Math.min(100, Math.floor((progress.received * 100) / progress.expected));
}
