import {
  isCurrentKept,
  maxHistoryRuns,
  maxRunLabelLength,
  type SessionState,
} from '../model/session';

export interface SnapshotHistoryPanelProps {
  session: SessionState;
  disabled: boolean;
  onSelect: (id: number, asBaseline: boolean) => void;
  onRename: (id: number, label: string) => void;
  onRemove: (id: number) => void;
  onKeep: () => void;
  onAutoRetainChanged: (on: boolean) => void;
  onClear: () => void;
}

export function SnapshotHistoryPanel(props: SnapshotHistoryPanelProps) {
  const { session, disabled } = props;
  const runs = session.history;
  // Offered exactly when keeping the current run would neither be refused nor ignored.
  const keepDisabled =
    disabled ||
    session.source === 'DEMO' ||
    session.currentDump === null ||
    runs.length >= maxHistoryRuns ||
    isCurrentKept(session);
  return (
    <section className="history-panel" aria-label="Snapshot history">
      <header className="history-panel__header">
        <div>
          <h2>{`Snapshot History (${runs.length}/${maxHistoryRuns})`}</h2>
          <p className="muted">
            Keep runs to inspect or compare later. Session only; reload or Reset Demo clears
            history.
          </p>
        </div>
        <div className="history-panel__actions">
          <button
            type="button"
            className="button button--primary"
            disabled={keepDisabled}
            onClick={props.onKeep}
          >
            Keep current run
          </button>
          <button
            type="button"
            className="button"
            disabled={disabled || runs.length === 0}
            onClick={props.onClear}
          >
            Clear history
          </button>
        </div>
      </header>
      <div className="history-panel__options">
        <label>
          <input
            type="checkbox"
            checked={session.autoRetain}
            disabled={disabled}
            onChange={(e) => props.onAutoRetainChanged(e.target.checked)}
          />
          Automatically retain new captures and imports
        </label>
        <p className="muted">
          {session.autoRetain
            ? 'Auto-retain is on: the oldest run rolls off after 20 runs. Existing captures are not added retroactively.'
            : 'Manual retention: captures are not kept unless you choose Keep current run. At 20 runs, remove one to make space.'}
        </p>
        <p className="muted">
          Removing or clearing entries leaves the loaded current snapshot and baseline unchanged.
          {disabled && ' Stop acquisition before changing history.'}
        </p>
      </div>
      {runs.length === 0 ? (
        <div className="empty-panel">
          <h3>No runs kept yet</h3>
          <p>Load or capture a real PROF-BIN snapshot, then choose Keep current run.</p>
          <p>Choose View to inspect a kept run, or Use as baseline to open Compare.</p>
        </div>
      ) : (
        <ol className="history-panel__runs">
          {runs.map((run) => {
            const isCurrent = run.dump === session.currentDump;
            const isBaseline = run.dump === session.baselineDump;
            return (
              <li key={run.id} className="history-run">
                <div className="history-run__title">{`Run ${run.id} · ${run.source}`}</div>
                <input
                  type="text"
                  value={run.label}
                  maxLength={maxRunLabelLength}
                  aria-label={`Run ${run.id} label`}
                  disabled={disabled}
                  onChange={(e) => props.onRename(run.id, e.target.value)}
                />
                <div className="muted">
                  {`${run.dump.records.length} records · ${run.dump.header.frequency.toLocaleString()} Hz`}
                  {!run.dump.crcValid && ' · CRC FAILED'}
                </div>
                <div className="history-run__actions">
                  <button
                    type="button"
                    className="button button--small"
                    aria-pressed={isCurrent}
                    disabled={disabled}
                    onClick={() => props.onSelect(run.id, false)}
                  >
                    {isCurrent ? 'Current' : 'View'}
                  </button>
                  <button
                    type="button"
                    className="button button--small"
                    aria-pressed={isBaseline}
                    disabled={disabled}
                    onClick={() => props.onSelect(run.id, true)}
                  >
                    {isBaseline ? 'Baseline' : 'Use as baseline'}
                  </button>
                  <button
                    type="button"
                    className="button button--small"
                    aria-label={`Remove run ${run.id} from history`}
                    title="Remove from history only; loaded current and baseline remain."
                    disabled={disabled}
                    onClick={() => props.onRemove(run.id)}
                  >
                    Remove
                  </button>
                </div>
              </li>
            );
          })}
        </ol>
      )}
    </section>
  );
}
