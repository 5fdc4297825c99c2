import { CircleHelp } from 'lucide-react';
import { useCallback, useEffect, useId, useRef, useState, type MouseEvent } from 'react';
import { createPortal } from 'react-dom';

import { conceptHelpPosition, conceptHelpWidth } from './conceptHelpPosition';

import './conceptHelp.css';

// Long enough to move the pointer from the button into the popover.
const closeDelayMs = 120;

export function ConceptHelp({ label, text }: { label: string; text: string }) {
  const [open, setOpen] = useState(false);
  const [position, setPosition] = useState({ left: 0, top: 0 });
  const buttonRef = useRef<HTMLButtonElement>(null);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const popoverId = useId();

  const cancelClose = useCallback(() => {
    clearTimeout(closeTimer.current);
    closeTimer.current = undefined;
  }, []);

  const place = useCallback(() => {
    const button = buttonRef.current;
    if (button) setPosition(conceptHelpPosition(button.getBoundingClientRect(), window.innerWidth));
  }, []);

  const show = useCallback(() => {
    cancelClose();
    place();
    setOpen(true);
  }, [cancelClose, place]);

  const close = useCallback(() => {
    cancelClose();
    setOpen(false);
  }, [cancelClose]);

  const scheduleClose = useCallback(() => {
    cancelClose();
    closeTimer.current = setTimeout(close, closeDelayMs);
  }, [cancelClose, close]);

  useEffect(() => cancelClose, [cancelClose]);

  useEffect(() => {
    if (!open) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') close();
    };
    window.addEventListener('scroll', place, true);
    window.addEventListener('resize', close);
    window.addEventListener('keydown', onKey);
    return () => {
      window.removeEventListener('scroll', place, true);
      window.removeEventListener('resize', close);
      window.removeEventListener('keydown', onKey);
    };
  }, [open, place, close]);

  const onClick = (event: MouseEvent) => {
    // The trigger sits inside clickable rows and sort headers; its click is its own.
    event.stopPropagation();
    show();
  };

  return (
    <span className="concept-help" onPointerEnter={show} onPointerLeave={scheduleClose}>
      <button
        ref={buttonRef}
        type="button"
        className="concept-help-trigger"
        aria-label={`About ${label}`}
        aria-expanded={open}
        aria-describedby={open ? popoverId : undefined}
        onFocus={show}
        onBlur={close}
        onClick={onClick}
        onKeyDown={(event) => {
          // Escape on a closed popover belongs to whatever holds the button (a drawer closes).
          if (event.key !== 'Escape' || !open) return;
          event.stopPropagation();
          close();
        }}
      >
        <CircleHelp size={14} aria-hidden="true" />
      </button>
      {open &&
        createPortal(
          <div
            id={popoverId}
            role="tooltip"
            className="concept-help-content"
            style={{
              left: position.left,
              top: position.top,
              width: conceptHelpWidth(window.innerWidth),
            }}
            onPointerEnter={cancelClose}
            onPointerLeave={scheduleClose}
          >
            {text}
          </div>,
          document.body,
        )}
    </span>
  );
}
