import {
  ArrowRight,
  CircleCheck,
  Download,
  FileCheck,
  RefreshCw,
  ShieldCheck,
  TriangleAlert,
  X,
} from 'lucide-react';
import { useEffect, useRef } from 'react';

import { useModalFocus } from '../kit/useModalFocus';
import { hasNativeHost } from '../platform';
import { downloadAmountText, downloadPercent } from './downloadProgress';
import { relaunchApp } from './updateFlow';
import type { UpdateMode } from './updatePolicy';
import {
  checkNow,
  chooseMode,
  downloadAndInstall,
  loadShownPolicy,
  verifyBundle,
} from './updatesDialogActions';
import {
  useUpdatesDialogState,
  workbenchUpdatesDialogStore,
  type UpdatesDialogStore,
} from './updatesDialogStore';
import './updatesDialog.css';

const modes: { mode: UpdateMode; title: string; description: string }[] = [
  {
    mode: 'manual',
    title: 'Manual (Default)',
    description: 'Zero phone-home. Only checks when explicitly requested.',
  },
  {
    mode: 'auto',
    title: 'Auto (Periodic)',
    description: 'Checks once every 24h when idle. Never during capture.',
  },
  {
    mode: 'off',
    title: 'Disabled (Off)',
    description: 'Completely disabled. Ideal for strict classified environments.',
  },
];

const captureNotice =
  'Target capture or live acquisition is currently running. Updates and checks are blocked during live capture to guarantee zero profiling jitter or stream interruption.';

interface UpdatesDialogProps {
  isOpen: boolean;
  onClose: () => void;
  isCapturing?: boolean;
  store?: UpdatesDialogStore;
}

function Line({ kind, text }: { kind: 'info' | 'error'; text: string | null }) {
  if (text === null) return null;
  const Icon = kind === 'info' ? CircleCheck : TriangleAlert;
  return (
    <p className={`updates-line updates-line--${kind}`}>
      <Icon size={14} aria-hidden="true" />
      <span>{text}</span>
    </p>
  );
}

// Update mode, release check, download and install with restart, and the offline check of an
// installer's signature.
export function UpdatesDialog({
  isOpen,
  onClose,
  isCapturing = false,
  store = workbenchUpdatesDialogStore,
}: UpdatesDialogProps) {
  const s = useUpdatesDialogState(store);
  useEffect(() => {
    if (isOpen) void loadShownPolicy(store);
  }, [isOpen, store]);
  const overlay = useRef<HTMLDivElement>(null);
  const closeButton = useRef<HTMLButtonElement>(null);
  useModalFocus(overlay, isOpen, closeButton);
  if (!isOpen) return null;

  const release = s.availableUpdate;
  const progress = s.downloading ? s.downloadProgress : null;
  return (
    <div
      ref={overlay}
      className="updates-overlay"
      role="dialog"
      aria-modal="true"
      aria-label="Software Updates & Air-Gapped Maintenance"
    >
      <div className="updates-card">
        <header className="updates-band">
          <RefreshCw size={18} aria-hidden="true" />
          <div className="updates-band__titles">
            <h2>Software Updates &amp; Maintenance</h2>
            <p>Air-gapped verification &amp; release management</p>
          </div>
          <button
            ref={closeButton}
            type="button"
            className="updates-close"
            aria-label="Close"
            onClick={onClose}
          >
            <X size={16} aria-hidden="true" />
          </button>
        </header>
        <div className="updates-body">
          {!hasNativeHost() && (
            <p className="updates-notice">
              Native update installation and offline installer verification work only in the Korvane
              desktop application.
            </p>
          )}
          {isCapturing && (
            <p className="updates-notice">
              <TriangleAlert size={14} aria-hidden="true" />
              <span>{captureNotice}</span>
            </p>
          )}
          <section aria-labelledby="updates-policy">
            <h3 id="updates-policy" className="updates-section-label">
              Update Policy &amp; Phone-Home Guarantee
            </h3>
            <div className="updates-modes">
              {modes.map(({ mode, title, description }) => (
                <button
                  key={mode}
                  type="button"
                  className="updates-mode"
                  aria-pressed={s.policy.mode === mode}
                  onClick={() => void chooseMode(store, mode)}
                >
                  <strong>{title}</strong>
                  <span>{description}</span>
                </button>
              ))}
            </div>
          </section>
          <section aria-labelledby="updates-release" className="updates-release">
            <div className="updates-release__head">
              <div>
                <h3 id="updates-release">Remote Release Channel</h3>
                <p>Channel: {s.policy.channel}</p>
              </div>
              <button
                type="button"
                className="updates-primary"
                disabled={s.checking || isCapturing || s.policy.mode === 'off'}
                onClick={() => void checkNow(store, isCapturing)}
              >
                <RefreshCw
                  size={14}
                  aria-hidden="true"
                  className={s.checking ? 'updates-spin' : undefined}
                />
                {s.checking ? 'Checking...' : 'Check for Updates'}
              </button>
            </div>
            <Line kind="info" text={s.infoText} />
            <Line kind="error" text={s.errorText} />
            {release && !s.installed && (
              <div className="updates-release-card">
                <h4>Version v{release.version} Available</h4>
                {release.date && <p className="updates-date">{release.date}</p>}
                {release.body && <pre className="updates-notes">{release.body}</pre>}
                {progress && (
                  <div className="updates-progress">
                    <p>
                      <span>Downloading payload...</span>{' '}
                      <span>{downloadAmountText(progress)}</span>
                    </p>
                    <div
                      className="updates-bar"
                      role="progressbar"
                      aria-label="Download"
                      aria-valuemin={0}
                      aria-valuemax={100}
                      aria-valuenow={Math.round(downloadPercent(progress))}
                    >
                      <div style={{ width: `${downloadPercent(progress)}%` }} />
                    </div>
                  </div>
                )}
                <button
                  type="button"
                  className="updates-install"
                  disabled={s.downloading || isCapturing}
                  onClick={() => void downloadAndInstall(store)}
                >
                  <Download size={14} aria-hidden="true" />
                  {s.downloading ? 'Downloading & Verifying...' : 'Download & Install Update'}
                </button>
              </div>
            )}
            {s.installed && (
              <div className="updates-installed">
                <p>Update applied successfully.</p>
                <button type="button" onClick={() => void relaunchApp()}>
                  Restart Now <ArrowRight size={14} aria-hidden="true" />
                </button>
              </div>
            )}
          </section>
          <section aria-labelledby="updates-offline" className="updates-offline">
            <h3 id="updates-offline">
              <ShieldCheck size={16} aria-hidden="true" /> Air-Gapped Offline Bundle Verification
            </h3>
            <p>
              For isolated networks without internet access. Verify offline installers using their
              detached Minisign cryptographic signature before execution.
            </p>
            <label>
              Installer Binary Path
              <input
                type="text"
                value={s.installerPathInput}
                placeholder="C:\updates\Korvane-Setup-1.0.1.exe"
                onChange={(e) => store.update({ installerPathInput: e.target.value })}
              />
            </label>
            <div className="updates-offline__row">
              <label>
                Minisign Signature File (.sig)
                <input
                  type="text"
                  value={s.signaturePathInput}
                  placeholder="C:\updates\Korvane-Setup-1.0.1.exe.sig"
                  onChange={(e) => store.update({ signaturePathInput: e.target.value })}
                />
              </label>
              <button
                type="button"
                disabled={s.installerPathInput === '' || s.signaturePathInput === ''}
                onClick={() => void verifyBundle(store)}
              >
                <FileCheck size={14} aria-hidden="true" /> Verify Signature
              </button>
            </div>
            <Line kind="info" text={s.bundleText} />
            <Line kind="error" text={s.bundleError} />
          </section>
        </div>
        <footer className="updates-band updates-band--footer">
          <span>Identifier: quenmark.korvane</span>
          <button type="button" onClick={onClose}>
            Close
          </button>
        </footer>
      </div>
    </div>
  );
}
