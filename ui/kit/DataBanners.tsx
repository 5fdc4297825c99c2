import { Sparkles } from 'lucide-react';

export function DemoBanner(props: { onReturnToCleanWorkspace: () => void }) {
  return (
    <div className="banner banner--demo" role="status">
      <Sparkles size={16} aria-hidden="true" />
      <span>
        <strong>Demo Mode Active:</strong> You are viewing synthetic Cortex-M4 simulator telemetry.
      </span>
      <button
        type="button"
        className="button button--small"
        onClick={props.onReturnToCleanWorkspace}
      >
        Return to Clean Workspace
      </button>
    </div>
  );
}

// A warning about the data shown; `lead` is set in bold before the message.
export function WarningNote(props: { lead?: string; message: string }) {
  return (
    <p className="banner banner--warning" role="note">
      {props.lead && <strong>{props.lead}</strong>}
      {props.lead && ' '}
      {props.message}
    </p>
  );
}
