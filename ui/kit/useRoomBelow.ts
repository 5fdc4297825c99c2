import { useLayoutEffect, type RefObject } from 'react';

// Keeps a CSS property on an element equal to the room, in pixels, between its top edge and the
// window's bottom edge less `marginPx`, so that a panel that sticks below a bar can cap its
// height to what the window shows. That room is not fixed: the panel starts lower down, below
// content whose height varies (banners, a bar that wraps), and rises as the page scrolls until
// it sticks. So the room is measured again whenever the page scrolls, the window resizes or the
// page's content changes height. Scroll events arrive before the frame is drawn, so the new cap
// is in place for the very frame that moved the panel.
export function useRoomBelow(
  ref: RefObject<HTMLElement | null>,
  property: string,
  marginPx: number,
): void {
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element || typeof ResizeObserver === 'undefined') return;
    const update = () => {
      const top = Math.max(0, element.getBoundingClientRect().top);
      const room = Math.max(0, Math.floor(window.innerHeight - top - marginPx));
      element.style.setProperty(property, `${room}px`);
    };
    update();
    const observer = new ResizeObserver(update);
    observer.observe(document.body);
    window.addEventListener('scroll', update, { passive: true });
    window.addEventListener('resize', update);
    return () => {
      observer.disconnect();
      window.removeEventListener('scroll', update);
      window.removeEventListener('resize', update);
      element.style.removeProperty(property);
    };
  }, [ref, property, marginPx]);
}
