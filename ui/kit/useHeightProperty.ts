import { useLayoutEffect, type RefObject } from 'react';

// Keeps a CSS property on the document root equal to an element's height in pixels, so that
// what sticks below a sticky bar can keep clear of it however many rows the bar wraps into.
export function useHeightProperty(ref: RefObject<HTMLElement | null>, property: string): void {
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element || typeof ResizeObserver === 'undefined') return;
    const root = document.documentElement;
    const update = () => root.style.setProperty(property, `${element.offsetHeight}px`);
    update();
    const observer = new ResizeObserver(update);
    observer.observe(element);
    return () => {
      observer.disconnect();
      root.style.removeProperty(property);
    };
  }, [ref, property]);
}
