import { useCallback, useEffect, useRef, useState, type FocusEvent, type RefObject } from 'react';
import { flushSync } from 'react-dom';

export type ToolbarMenuName = 'open' | 'target' | 'more';

export const menuId = (menu: ToolbarMenuName) => `toolbar-${menu}`;

const focusableInMenu =
  'button:not(:disabled), select:not(:disabled), input:not(:disabled):not([type="file"])';

export interface ToolbarMenus {
  openMenu: ToolbarMenuName | null;
  toggle(menu: ToolbarMenuName): void;
  // Closes the open menu and hands the focus back to its button, then runs the action.
  choose(action: () => void): void;
  triggerRef(menu: ToolbarMenuName): RefObject<HTMLButtonElement | null>;
  // The bar's focus-out handler: focus moving out of the bar closes the menu.
  onBarBlur(event: FocusEvent<HTMLElement>): void;
}

// At most one open menu. Opening focuses its first usable control; Escape closes and refocuses
// the menu's button; a pointer press or focus outside the bar closes; every increase of
// `openTargetRequest` opens the Target menu.
export function useToolbarMenus(
  bar: RefObject<HTMLElement | null>,
  openTargetRequest: number,
  openButton?: RefObject<HTMLButtonElement | null>,
): ToolbarMenus {
  const [openMenu, setOpenMenu] = useState<ToolbarMenuName | null>(null);
  const [seenRequest, setSeenRequest] = useState(openTargetRequest);
  if (openTargetRequest !== seenRequest) {
    setSeenRequest(openTargetRequest);
    if (openTargetRequest > seenRequest && openTargetRequest > 0) setOpenMenu('target');
  }

  const ownOpenRef = useRef<HTMLButtonElement>(null);
  const openRef = openButton ?? ownOpenRef;
  const targetRef = useRef<HTMLButtonElement>(null);
  const moreRef = useRef<HTMLButtonElement>(null);
  const triggerRef = useCallback(
    (menu: ToolbarMenuName) => ({ open: openRef, target: targetRef, more: moreRef })[menu],
    [openRef],
  );

  const closeToTrigger = useCallback(
    (menu: ToolbarMenuName) => {
      setOpenMenu(null);
      triggerRef(menu).current?.focus();
    },
    [triggerRef],
  );

  useEffect(() => {
    if (!openMenu) return;
    document.getElementById(menuId(openMenu))?.querySelector<HTMLElement>(focusableInMenu)?.focus();
  }, [openMenu, seenRequest]);

  useEffect(() => {
    if (!openMenu) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      closeToTrigger(openMenu);
    };
    const onPointer = (event: PointerEvent) => {
      if (!(event.target instanceof Node) || !bar.current?.contains(event.target)) {
        setOpenMenu(null);
      }
    };
    document.addEventListener('keydown', onKey);
    document.addEventListener('pointerdown', onPointer, true);
    return () => {
      document.removeEventListener('keydown', onKey);
      document.removeEventListener('pointerdown', onPointer, true);
    };
  }, [openMenu, bar, closeToTrigger]);

  return {
    openMenu,
    toggle: (menu) => setOpenMenu((shown) => (shown === menu ? null : menu)),
    choose: (action) => {
      // The menu is gone from the screen before the action runs (a confirmation prompt, say).
      if (openMenu) flushSync(() => closeToTrigger(openMenu));
      action();
    },
    triggerRef,
    onBarBlur: (event) => {
      // Focus lost to nothing (a click on plain text, a control turning disabled) stays put.
      const next = event.relatedTarget;
      if (next instanceof Node && !event.currentTarget.contains(next)) setOpenMenu(null);
    },
  };
}
