// Which rows of a long table are in view of its scrolling region. Only those (and a few around
// them) are rendered; spacers keep the scroll height of the whole list.
import { useLayoutEffect, useState, type RefObject } from 'react';

export interface RowWindow {
  first: number;
  // One past the last rendered row.
  end: number;
}

// Rows drawn beyond each edge, so that a fast scroll shows rows before the next frame.
const overscanRows = 10;
// Where nothing can be measured (no region, no layout), assume a tall window.
const unmeasuredHeight = 1200;

interface Viewport {
  scrollTop: number;
  height: number;
}

const unmeasured: Viewport = { scrollTop: 0, height: 0 };
const noRows: RowWindow = { first: 0, end: 0 };

export function rowWindow(
  rowCount: number,
  rowHeight: number,
  scrollTop: number,
  viewportHeight: number,
): RowWindow {
  const height = viewportHeight > 0 ? viewportHeight : unmeasuredHeight;
  const inView = Math.ceil(height / rowHeight) + 1;
  const top = Math.min(
    Math.floor(Math.max(0, scrollTop) / rowHeight),
    Math.max(0, rowCount - inView),
  );
  return {
    first: Math.max(0, top - overscanRows),
    end: Math.min(rowCount, top + inView + overscanRows),
  };
}

export function useRowWindow(
  regionRef: RefObject<HTMLElement | null>,
  rowCount: number,
  rowHeight: number,
): RowWindow {
  const [viewport, setViewport] = useState<Viewport | null>(null);

  useLayoutEffect(() => {
    const region = regionRef.current;
    if (!region) {
      setViewport(unmeasured);
      return;
    }
    const measure = () =>
      setViewport((last) =>
        last?.scrollTop === region.scrollTop && last.height === region.clientHeight
          ? last
          : { scrollTop: region.scrollTop, height: region.clientHeight },
      );
    measure();
    // Scroll events can outnumber frames; one measurement per frame is enough.
    let frame = 0;
    const onScroll = () => {
      if (frame === 0)
        frame = requestAnimationFrame(() => {
          frame = 0;
          measure();
        });
    };
    region.addEventListener('scroll', onScroll, { passive: true });
    const resize = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(measure);
    resize?.observe(region);
    return () => {
      region.removeEventListener('scroll', onScroll);
      resize?.disconnect();
      cancelAnimationFrame(frame);
    };
  }, [regionRef]);

  // No rows before the region has been measured: a region that comes with rows for a guessed
  // height is laid out with them and again with the right ones, and the first rows of a large
  // table are the costliest part of its first frame. The measurement's re-render comes before
  // that frame is painted.
  if (!viewport) return noRows;
  return rowWindow(rowCount, rowHeight, viewport.scrollTop, viewport.height);
}
