import { ChevronDown } from 'lucide-react';
import type { ReactNode } from 'react';

import { menuId, type ToolbarMenuName, type ToolbarMenus } from './useToolbarMenus';

// Tooltip of a control whose action this build does not offer yet.
export const notAvailableText = 'Not available in this build';

// A menu button and, while open, its drop-down group.
export function ToolbarMenu(props: {
  menu: ToolbarMenuName;
  menus: ToolbarMenus;
  trigger: ReactNode;
  triggerLabel?: string;
  groupLabel: string;
  popoverClassName?: string;
  children: ReactNode;
}) {
  const { menu, menus } = props;
  const open = menus.openMenu === menu;
  return (
    <div className="toolbar-menu">
      <button
        ref={menus.triggerRef(menu)}
        type="button"
        className="btn btn-secondary toolbar-menu__trigger"
        aria-label={props.triggerLabel}
        aria-haspopup="true"
        aria-expanded={open}
        aria-controls={menuId(menu)}
        onClick={() => menus.toggle(menu)}
      >
        {props.trigger}
        <ChevronDown size={14} aria-hidden="true" />
      </button>
      {open && (
        <div
          id={menuId(menu)}
          role="group"
          aria-label={props.groupLabel}
          className={['toolbar-popover', props.popoverClassName].filter(Boolean).join(' ')}
        >
          {props.children}
        </div>
      )}
    </div>
  );
}

// An entry that closes its menu and then acts. Without an action it shows, disabled, why.
export function MenuEntry(props: {
  menus: ToolbarMenus;
  action?: () => void;
  disabled?: boolean;
  className?: string;
  pressed?: boolean;
  children: ReactNode;
}) {
  const { action } = props;
  return (
    <button
      type="button"
      className={props.className ?? 'toolbar-menu__entry'}
      disabled={props.disabled || !action}
      title={action ? undefined : notAvailableText}
      aria-pressed={props.pressed}
      onClick={() => action && props.menus.choose(action)}
    >
      {props.children}
    </button>
  );
}
