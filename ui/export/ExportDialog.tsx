import {
  Binary,
  Download,
  FileCode,
  FileSpreadsheet,
  FileText,
  Flame,
  LayoutTemplate,
  Waves,
  X,
} from 'lucide-react';
import { useRef, useState, type ReactNode } from 'react';

import { useModalFocus } from '../kit/useModalFocus';
import {
  defaultExportBaseName,
  dialogExportFileName,
  exportFormat,
  exportFormats,
  type ExportFormat,
  type ExportFormatId,
} from './exportFormats';

import './exportDialog.css';

const iconProps = { size: 18, 'aria-hidden': true } as const;

const formatIcons: ReadonlyMap<ExportFormatId, ReactNode> = new Map([
  ['bin', <Binary key="bin" {...iconProps} />],
  ['csv', <FileSpreadsheet key="csv" {...iconProps} />],
  ['json', <FileCode key="json" {...iconProps} />],
  ['html', <LayoutTemplate key="html" {...iconProps} />],
  ['markdown', <FileText key="markdown" {...iconProps} />],
  ['speedscope', <Flame key="speedscope" {...iconProps} />],
  ['perfetto', <Waves key="perfetto" {...iconProps} />],
]);

function FormatIcon({ id }: { id: ExportFormatId }) {
  return formatIcons.get(id) ?? null;
}

export interface ExportDialogProps {
  isOpen: boolean;
  onClose(): void;
  hasDump: boolean;
  hasStream: boolean;
  // Lower-case hex without padding; "0" without a snapshot.
  sessionIdHex: string;
  onExport(formatId: ExportFormatId, fileName: string): void;
}

function isDisabled(format: ExportFormat, hasDump: boolean, hasStream: boolean): boolean {
  return !hasDump || (format.requiresStream && !hasStream);
}

// The chosen format and typed name outlive the dialog's openings: the dialog stays mounted.
export function ExportDialog({
  isOpen,
  onClose,
  hasDump,
  hasStream,
  sessionIdHex,
  onExport,
}: ExportDialogProps) {
  const [selectedId, setSelectedId] = useState<ExportFormatId>('bin');
  const defaultName = defaultExportBaseName(sessionIdHex);
  const [fileName, setFileName] = useState(defaultName);
  // Each opening starts from the current snapshot's default name.
  const [wasOpen, setWasOpen] = useState(isOpen);
  if (isOpen !== wasOpen) {
    setWasOpen(isOpen);
    if (isOpen) setFileName(defaultName);
  }
  // WebKit stops matching :focus-visible once arrow keys move focus along a radio group, so the
  // group remembers whether the keyboard or a pointer acted on it last and shows the ring itself.
  const [keyboardInGroup, setKeyboardInGroup] = useState(false);
  const dialog = useRef<HTMLDivElement>(null);
  const closeButton = useRef<HTMLButtonElement>(null);
  useModalFocus(dialog, isOpen, closeButton);

  if (!isOpen) return null;
  const selected = exportFormat(selectedId);
  const selectedDisabled = isDisabled(selected, hasDump, hasStream);

  const runExport = () => {
    onExport(selected.id, dialogExportFileName(fileName, selected, sessionIdHex));
    onClose();
  };

  return (
    <div className="export-backdrop" onClick={onClose}>
      <div
        ref={dialog}
        className="export-dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby="export-dialog-title"
        onClick={(event) => event.stopPropagation()}
        onKeyDown={(event) => {
          if (event.key === 'Escape') onClose();
        }}
      >
        <header className="export-dialog__header">
          <Download size={18} aria-hidden="true" />
          <h2 id="export-dialog-title">Export Telemetry &amp; Reports</h2>
          <button
            ref={closeButton}
            type="button"
            className="icon-button"
            aria-label="Close export dialog"
            onClick={onClose}
          >
            <X size={16} aria-hidden="true" />
          </button>
        </header>
        {!hasDump && (
          <p className="export-dialog__banner" role="alert">
            No capture loaded. Capture or import a snapshot before exporting.
          </p>
        )}
        <div className="export-dialog__body">
          <div
            className={`export-formats${keyboardInGroup ? ' export-formats--keyboard' : ''}`}
            role="radiogroup"
            aria-label="Export format"
            onKeyDown={() => setKeyboardInGroup(true)}
            onPointerDown={() => setKeyboardInGroup(false)}
          >
            {exportFormats.map((format) => {
              const disabled = isDisabled(format, hasDump, hasStream);
              const needsStream = format.requiresStream && !hasStream;
              return (
                <label
                  key={format.id}
                  className={`export-format${format.id === selectedId ? ' export-format--selected' : ''}`}
                  title={needsStream ? 'Requires an RTOS stream (.stream / .stfr)' : undefined}
                >
                  <input
                    type="radio"
                    name="export-format"
                    value={format.id}
                    checked={format.id === selectedId}
                    disabled={disabled}
                    onChange={() => setSelectedId(format.id)}
                  />
                  <FormatIcon id={format.id} />
                  <span className="export-format__text">
                    <span className="export-format__label">
                      {format.label} <code>{format.ext}</code>{' '}
                      <span className="export-format__badge">{format.badge}</span>
                    </span>
                    <span className="export-format__description">{format.description}</span>
                    {needsStream && (
                      <span className="export-format__note">Requires active timeline stream</span>
                    )}
                  </span>
                </label>
              );
            })}
          </div>
          <section className="export-details" aria-labelledby="export-details-title">
            <h3 id="export-details-title">Selected Format</h3>
            <div className="export-details__format">
              <FormatIcon id={selected.id} />
              <div>
                <div className="export-format__label">{selected.label}</div>
                <div className="export-details__category">{selected.category}</div>
              </div>
            </div>
            <p className="export-format__description">{selected.description}</p>
            <label className="export-details__field">
              File Name
              <span className="export-details__name">
                <input
                  className="text-input"
                  type="text"
                  placeholder={defaultName}
                  value={fileName}
                  onChange={(event) => setFileName(event.target.value)}
                />
                <span className="export-details__ext">{selected.ext}</span>
              </span>
            </label>
            <p className="export-details__hint">{`Session 0x${sessionIdHex}`}</p>
          </section>
        </div>
        <footer className="export-dialog__actions">
          <button type="button" className="btn" onClick={onClose}>
            Cancel
          </button>
          <button
            type="button"
            className="btn btn-primary"
            disabled={selectedDisabled}
            onClick={runExport}
          >
            <Download size={16} aria-hidden="true" />
            {`Export ${selected.ext}`}
          </button>
        </footer>
      </div>
    </div>
  );
}
