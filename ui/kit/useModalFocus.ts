import { useEffect, type RefObject } from 'react';

import { initialFocusTarget, nextTabStop, tabStops } from './tabStops';

// Open modals, oldest first. A modal can open over another (the palette over a dialog); only the
// top one keeps Tab.
const openModals: HTMLElement[] = [];

// While `isOpen`: focus moves into the dialog (its first field or choice, else the close button),
// Tab and Shift+Tab cycle through its controls whatever had focus, and on closing focus goes back
// to the element that had it before, when that element is still in the document. Escape and
// presses outside the dialog stay each dialog's own business.
export function useModalFocus(
  dialogRef: RefObject<HTMLElement | null>,
  isOpen: boolean,
  closeButtonRef?: RefObject<HTMLElement | null>,
): void {
  useEffect(() => {
    const dialog = dialogRef.current;
    if (!isOpen || !dialog) return;
    const opener = document.activeElement;
    openModals.push(dialog);
    initialFocusTarget(dialog, closeButtonRef?.current ?? null)?.focus();

    // Caught on the way down, so that no view behind the dialog sees the key first.
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey) return;
      if (openModals.at(-1) !== dialog) return;
      event.preventDefault();
      nextTabStop(tabStops(dialog), document.activeElement, event.shiftKey)?.focus();
    };
    document.addEventListener('keydown', onKeyDown, true);
    return () => {
      document.removeEventListener('keydown', onKeyDown, true);
      openModals.splice(openModals.indexOf(dialog), 1);
      if (opener instanceof HTMLElement && opener.isConnected) opener.focus();
    };
  }, [dialogRef, isOpen, closeButtonRef]);
}
