import { Download, Ellipsis } from 'lucide-react';

import type { ToolbarProps } from './toolbarProps';
import { MenuEntry, ToolbarMenu } from '../kit/ToolbarMenu';
import type { ToolbarMenus } from '../kit/useToolbarMenus';

type MoreMenuProps = Pick<
  ToolbarProps,
  | 'onSaveWorkspace'
  | 'isDemo'
  | 'onResetDemo'
  | 'onOpenExportModal'
  | 'salvageMode'
  | 'onToggleSalvage'
  | 'onOpenUpdatesModal'
> & {
  menus: ToolbarMenus;
  demoToggleEnabled: boolean;
  salvageEnabled: boolean;
};

export function MoreMenu(props: MoreMenuProps) {
  const { menus } = props;
  return (
    <ToolbarMenu
      menu="more"
      menus={menus}
      groupLabel="More"
      triggerLabel="More actions"
      popoverClassName="more-popover"
      trigger={
        <>
          <Ellipsis size={16} aria-hidden="true" /> More{' '}
        </>
      }
    >
      <section className="toolbar-menu__section" aria-label="Workspace & Session">
        <h3 className="control-label">Workspace &amp; Session</h3>
        <MenuEntry menus={menus} action={props.onSaveWorkspace}>
          Save workspace (.profproj)
        </MenuEntry>
        <MenuEntry menus={menus} action={props.onResetDemo} disabled={!props.demoToggleEnabled}>
          {props.isDemo ? 'Clear Demo' : 'Load Demo'}
        </MenuEntry>
        <MenuEntry menus={menus} action={props.onOpenExportModal}>
          <Download size={14} aria-hidden="true" /> Export Telemetry &amp; Reports...
        </MenuEntry>
      </section>
      <section className="toolbar-menu__section" aria-label="Settings & Diagnostics">
        <h3 className="control-label">Settings &amp; Diagnostics</h3>
        <MenuEntry
          menus={menus}
          className={
            props.salvageMode ? 'toolbar-menu__entry toolbar-menu__entry--warning' : undefined
          }
          pressed={props.salvageMode}
          action={props.onToggleSalvage}
          disabled={!props.salvageEnabled}
        >
          Salvage: {props.salvageMode ? 'ON' : 'OFF'}
        </MenuEntry>
        <p className="toolbar-hint">Salvage bypasses CRC errors for damaged captures.</p>
        <MenuEntry menus={menus} action={props.onOpenUpdatesModal}>
          Check for Updates...
        </MenuEntry>
      </section>
    </ToolbarMenu>
  );
}
