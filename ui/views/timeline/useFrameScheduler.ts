import { useCallback, useEffect, useRef } from 'react';

// Runs `draw` at most once per animation frame however often it is requested, always with the
// `draw` of the latest render.
export function useFrameScheduler(draw: () => void): () => void {
  const latest = useRef(draw);
  const pending = useRef<number | null>(null);
  useEffect(() => {
    latest.current = draw;
  });
  useEffect(
    () => () => {
      if (pending.current !== null) cancelAnimationFrame(pending.current);
    },
    [],
  );
  return useCallback(() => {
    if (pending.current !== null) return;
    pending.current = requestAnimationFrame(() => {
      pending.current = null;
      latest.current();
    });
  }, []);
}
