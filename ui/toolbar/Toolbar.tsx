import { Download, Play, Search, Square } from 'lucide-react';
import { useRef } from 'react';

import { DisplayUnitSwitch } from './DisplayUnitSwitch';
import { MoreMenu } from './MoreMenu';
import { OpenMenu } from './OpenMenu';
import { StatusLine } from './StatusLine';
import { TargetMenu } from './TargetMenu';
import { ThemeButton } from './ThemeButton';
import { isHardwareTransport } from '../target/transportKind';
import type { ToolbarProps } from './toolbarProps';
import { notAvailableText } from '../kit/ToolbarMenu';
import { ToolbarBrand } from './ToolbarBrand';
import { isToolbarBusy, toolbarEnabling, type ToolbarState } from './toolbarRules';
import { useHeightProperty } from '../kit/useHeightProperty';
import { useToolbarMenus } from '../kit/useToolbarMenus';

import './toolbar.css';

// The bar across the top: brand, menus, capture and live buttons, view settings and the status
// line. Its only state is which menu is open.
export function Toolbar(props: ToolbarProps) {
  const bar = useRef<HTMLElement>(null);
  const menus = useToolbarMenus(bar, props.openTargetRequest, props.openButtonRef);
  // Drawers beside the views stick below the bar.
  useHeightProperty(bar, '--toolbar-height');
  const state: ToolbarState = props;
  const enabling = toolbarEnabling(state);
  const busy = isToolbarBusy(state);
  const { isLive, onCaptureSerial, onToggleLive, onOpenPalette, onOpenExportModal } = props;

  return (
    <header ref={bar} className="toolbar" onBlur={menus.onBarBlur}>
      <div className="toolbar__row">
        <ToolbarBrand />
        <div className="toolbar__controls">
          <OpenMenu
            {...props}
            menus={menus}
            choosersEnabled={enabling.fileChoosers}
            watchEnabled={enabling.watchFile}
            busy={busy}
          />
          <TargetMenu {...props} menus={menus} enabling={enabling} />
          {isHardwareTransport(props.transport) && (
            <button
              type="button"
              className="btn btn-secondary"
              title={onCaptureSerial ? 'Capture one hardware snapshot' : notAvailableText}
              disabled={!enabling.capture || !onCaptureSerial}
              onClick={onCaptureSerial}
            >
              <Download size={16} aria-hidden="true" /> Capture
            </button>
          )}
          <button
            type="button"
            className={isLive ? 'btn btn-danger' : 'btn btn-primary'}
            title={onToggleLive ? undefined : notAvailableText}
            disabled={!enabling.live || !onToggleLive}
            onClick={onToggleLive}
          >
            {isLive ? (
              <>
                <Square size={16} aria-hidden="true" /> Stop Capture
              </>
            ) : (
              <>
                <Play size={16} aria-hidden="true" /> Live Capture
              </>
            )}
          </button>
          <DisplayUnitSwitch
            displayUnit={props.displayUnit}
            onDisplayUnitChange={props.onDisplayUnitChange}
          />
          <ThemeButton theme={props.theme} onToggleTheme={props.onToggleTheme} />
          <button
            type="button"
            className="btn btn-secondary btn-icon"
            aria-label="Command palette (Ctrl+K)"
            title={onOpenPalette ? 'Command palette (Ctrl+K)' : notAvailableText}
            disabled={!onOpenPalette}
            onClick={onOpenPalette}
          >
            <Search size={16} aria-hidden="true" />
          </button>
          <button
            type="button"
            className="btn btn-secondary"
            title={
              onOpenExportModal
                ? 'Export telemetry, metrics, reports, or visualizers'
                : notAvailableText
            }
            disabled={!onOpenExportModal}
            onClick={onOpenExportModal}
          >
            <Download size={16} aria-hidden="true" /> Export...
          </button>
          <MoreMenu
            {...props}
            menus={menus}
            demoToggleEnabled={enabling.demoToggle}
            salvageEnabled={enabling.salvage}
          />
        </div>
      </div>
      <StatusLine {...props} />
    </header>
  );
}
