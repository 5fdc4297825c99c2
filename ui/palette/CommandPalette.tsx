import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';

import { useModalFocus } from '../kit/useModalFocus';
import type { PaletteCommand } from './paletteCommand';
import { rankPaletteCommands } from './rankPaletteCommands';

import './palette.css';

export interface CommandPaletteProps {
  commands: readonly PaletteCommand[];
  onClose: () => void;
}

const itemId = (index: number) => `palette-item-${index}`;

// Steps through `count` results with wrap-around.
function stepped(index: number, step: number, count: number): number {
  return (index + step + count) % count;
}

// A search field over the workbench's commands and the current snapshot's functions. It keeps
// only the query and the active result: the workbench rebuilds the list while it is open.
export function CommandPalette({ commands, onClose }: CommandPaletteProps) {
  const [query, setQuery] = useState('');
  const [activeIndex, setActiveIndex] = useState(0);
  const dialog = useRef<HTMLDivElement>(null);
  const list = useRef<HTMLUListElement>(null);
  const results = useMemo(() => rankPaletteCommands(commands, query), [commands, query]);
  const active = Math.max(0, Math.min(activeIndex, results.length - 1));

  // The search field takes focus and keeps it against Tab, the only control there is; focus
  // comes back to where it was when the palette opened, however it closes.
  useModalFocus(dialog, true);
  // The active result stays in view as the arrows move it and as a new query replaces the list.
  useEffect(() => {
    list.current?.querySelector(`#${itemId(active)}`)?.scrollIntoView?.({ block: 'nearest' });
  }, [active, results]);

  // A disabled command leaves the palette open; others run after it has closed.
  const runResult = (command: PaletteCommand | undefined) => {
    if (!command || command.disabledReason !== undefined) return;
    onClose();
    command.run();
  };

  const onKeyDown = (event: KeyboardEvent) => {
    const count = results.length;
    switch (event.key) {
      case 'Escape':
        onClose();
        break;
      case 'ArrowDown':
        if (count > 0) setActiveIndex(stepped(active, 1, count));
        break;
      case 'ArrowUp':
        if (count > 0) setActiveIndex(stepped(active, -1, count));
        break;
      case 'Enter':
        runResult(results[active]);
        break;
      default:
        return;
    }
    event.preventDefault();
  };

  return (
    <div
      className="modal-backdrop palette-backdrop"
      onPointerDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div
        ref={dialog}
        className="modal-container palette"
        role="dialog"
        aria-modal="true"
        aria-label="Command palette"
        onKeyDown={onKeyDown}
      >
        <input
          className="text-input palette-input"
          type="text"
          role="combobox"
          aria-label="Search commands and functions"
          aria-expanded="true"
          aria-controls="palette-list"
          aria-autocomplete="list"
          aria-activedescendant={results.length > 0 ? itemId(active) : undefined}
          placeholder="Type a command or function name…"
          autoComplete="off"
          spellCheck={false}
          value={query}
          onChange={(event) => {
            setQuery(event.target.value);
            setActiveIndex(0);
          }}
        />
        <ul ref={list} id="palette-list" className="palette-list" role="listbox">
          {results.length === 0 && (
            <li className="palette-empty" role="option" aria-selected="false" aria-disabled="true">
              No matches
            </li>
          )}
          {results.map((command, index) => (
            <PaletteItem
              key={`${index}:${command.id}`}
              command={command}
              index={index}
              isActive={index === active}
              onHover={() => setActiveIndex(index)}
              onRun={() => runResult(command)}
            />
          ))}
        </ul>
        <p className="palette-footer">↑↓ navigate · Enter run · Esc close</p>
      </div>
    </div>
  );
}

function PaletteItem(props: {
  command: PaletteCommand;
  index: number;
  isActive: boolean;
  onHover: () => void;
  onRun: () => void;
}) {
  const { command, isActive } = props;
  const disabled = command.disabledReason !== undefined;
  const className = ['palette-item', isActive && 'palette-active', disabled && 'palette-disabled']
    .filter(Boolean)
    .join(' ');
  return (
    <li
      id={itemId(props.index)}
      className={className}
      role="option"
      aria-selected={isActive}
      aria-disabled={disabled || undefined}
      onPointerMove={isActive ? undefined : props.onHover}
      onClick={props.onRun}
    >
      <span className="palette-group">{command.group}</span>
      <span className={command.group === 'Function' ? 'palette-title mono' : 'palette-title'}>
        {command.title}
      </span>
      <span className="palette-detail">{command.disabledReason ?? command.detail ?? ''}</span>
    </li>
  );
}
