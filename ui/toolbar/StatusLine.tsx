import { Activity } from 'lucide-react';

import { captureProgressPercent } from '../target/captureProgress';
import type { WatchKind } from '../watch/watchCommands';
import {
  announcesStatus,
  captureBytesText,
  captureUnavailableReason,
  statusPill,
} from './statusLine';
import type { ToolbarProps } from './toolbarProps';
import type { ToolbarState } from './toolbarRules';

const watchKinds: readonly WatchKind[] = ['snapshot', 'elf'];

const buildBadgeStyle = {
  match: 'toolbar-badge--positive',
  mismatch: 'toolbar-badge--danger',
  unavailable: '',
};

type StatusLineProps = ToolbarState &
  Pick<
    ToolbarProps,
    | 'statusMessage'
    | 'captureProgress'
    | 'symbolCount'
    | 'watchedFiles'
    | 'onStopFileWatch'
    | 'salvageMode'
    | 'elfVerification'
  >;

export function StatusLine(props: StatusLineProps) {
  const pill = statusPill(props);
  const reason = captureUnavailableReason(props);
  const progress = props.captureProgress;
  const build = props.elfVerification;
  return (
    <div className="status-line">
      <span className={`status-pill status-pill--${pill.toLowerCase()}`}>
        <Activity size={12} aria-hidden="true" />
        {pill}
      </span>
      <p
        className="status-line__message"
        role="status"
        aria-live={announcesStatus(props.statusMessage, props.isLive) ? 'polite' : 'off'}
        title={props.statusMessage || undefined}
      >
        {props.statusMessage}
      </p>
      {reason && <span className="status-line__reason">{reason}</span>}
      {progress && (
        <span className="status-line__progress">
          <progress
            aria-label="Capture transfer progress"
            max={100}
            value={captureProgressPercent(progress) ?? undefined}
          />
          {captureBytesText(progress)}
        </span>
      )}
      {props.symbolCount > 0 && (
        <span className="toolbar-badge">{props.symbolCount.toLocaleString()} symbols</span>
      )}
      {watchKinds.map((kind) => {
        const file = props.watchedFiles.get(kind);
        return (
          file && (
            <span key={kind} className="toolbar-badge" title={file.path}>
              Watching {file.name}
              <button
                type="button"
                className="toolbar-badge__button"
                aria-label={`Stop watching ${kind}`}
                onClick={() => props.onStopFileWatch(kind)}
              >
                Stop
              </button>
            </span>
          )
        );
      })}
      {props.salvageMode && (
        <span className="toolbar-badge toolbar-badge--danger">Salvage ON · CRC bypass</span>
      )}
      {build && (
        <span className={`toolbar-badge ${buildBadgeStyle[build.state]}`} title={build.detail}>
          {build.label}
        </span>
      )}
    </div>
  );
}
