import { ChevronDown, SlidersHorizontal } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';

import { metricColumns, type MetricColumnId } from './metricColumns';

export function ColumnChooser({
  visible,
  onToggle,
  onReset,
}: {
  visible: ReadonlySet<MetricColumnId>;
  onToggle: (id: MetricColumnId) => void;
  onReset: () => void;
}) {
  const [open, setOpen] = useState(false);
  const chooserRef = useRef<HTMLDivElement>(null);
  const buttonRef = useRef<HTMLButtonElement>(null);

  // Listeners only while open: a press outside closes, Escape closes and gives focus back.
  useEffect(() => {
    if (!open) return;
    const onPointerDown = (event: PointerEvent) => {
      if (!chooserRef.current?.contains(event.target as Node)) setOpen(false);
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      setOpen(false);
      buttonRef.current?.focus();
    };
    document.addEventListener('pointerdown', onPointerDown);
    document.addEventListener('keydown', onKeyDown);
    return () => {
      document.removeEventListener('pointerdown', onPointerDown);
      document.removeEventListener('keydown', onKeyDown);
    };
  }, [open]);

  return (
    <div className="metrics-chooser" ref={chooserRef}>
      <button
        ref={buttonRef}
        type="button"
        className="button metrics-chooser__button"
        aria-label="Customize columns"
        aria-expanded={open}
        onClick={() => setOpen((o) => !o)}
      >
        <SlidersHorizontal size={14} aria-hidden="true" />
        {`Columns (${visible.size}/${metricColumns.length})`}
        <ChevronDown size={14} aria-hidden="true" />
      </button>
      {open && (
        <div className="metrics-chooser__popover" role="group" aria-label="Visible columns">
          <p className="metrics-chooser__hint">Core columns always shown.</p>
          {metricColumns.map((column) => (
            <label key={column.id} className="metrics-chooser__option">
              <input
                type="checkbox"
                checked={visible.has(column.id)}
                onChange={() => onToggle(column.id)}
              />
              {column.label}
            </label>
          ))}
          {visible.size < metricColumns.length && (
            <button type="button" className="button button--small" onClick={onReset}>
              Reset columns
            </button>
          )}
        </div>
      )}
    </div>
  );
}
