import { useCallback, useEffect, useLayoutEffect, useRef, type RefObject } from 'react';

// The drawer's focus memory. When it opens, or shows another record while focus is elsewhere,
// it remembers the focused control and takes focus to its close button; closing, and the drawer
// going away while it holds focus, give focus back to that control if it is still there.
export function useDrawerFocus(
  drawerRef: RefObject<HTMLElement | null>,
  closeButtonRef: RefObject<HTMLButtonElement | null>,
  recordKey: string,
): () => void {
  const remembered = useRef<HTMLElement | null>(null);

  const returnFocus = useCallback(() => {
    const target = remembered.current;
    if (target?.isConnected) target.focus();
  }, []);

  useEffect(() => {
    const drawer = drawerRef.current;
    const focused = document.activeElement;
    if (drawer?.contains(focused)) return;
    remembered.current =
      focused instanceof HTMLElement && focused !== document.body ? focused : null;
    closeButtonRef.current?.focus();
  }, [drawerRef, closeButtonRef, recordKey]);

  // A layout clean-up runs before React removes the drawer's elements, while the focus inside
  // them can still be seen.
  useLayoutEffect(() => {
    const drawer = drawerRef.current;
    return () => {
      if (drawer?.contains(document.activeElement)) returnFocus();
    };
  }, [drawerRef, returnFocus]);

  return returnFocus;
}
