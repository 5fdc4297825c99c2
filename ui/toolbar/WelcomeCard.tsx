import { Cable, FileUp, Sparkles, type LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';

import { notAvailableText } from '../kit/ToolbarMenu';

import './welcome.css';

function WayIn(props: {
  tone: 'blue' | 'emerald' | 'amber';
  icon: LucideIcon;
  heading: string;
  description: ReactNode;
  button: string;
  primary?: boolean;
  disabled: boolean;
  onClick?: () => void;
}) {
  const Icon = props.icon;
  return (
    <section className="welcome-card" aria-label={props.heading}>
      <span className={`welcome-card__icon welcome-card__icon--${props.tone}`}>
        <Icon size={24} aria-hidden="true" />
      </span>
      <h3>{props.heading}</h3>
      <p>{props.description}</p>
      <button
        type="button"
        className={props.primary ? 'btn btn-primary' : 'btn btn-secondary'}
        disabled={props.disabled || !props.onClick}
        title={props.onClick ? undefined : notAvailableText}
        onClick={props.onClick}
      >
        {props.button}
      </button>
    </section>
  );
}

// The three ways in while nothing is loaded: a target, a snapshot file, or the demo.
export function WelcomeCard({
  isCaptureDisabled = false,
  isBusy = false,
  ...props
}: {
  onConnectTarget: () => void;
  onOpenDumpFile: () => void;
  onLoadDemo?: () => void;
  isSerialConnected: boolean;
  isCaptureDisabled?: boolean;
  isBusy?: boolean;
}) {
  const connected = props.isSerialConnected;
  return (
    <div className="welcome-hero-card">
      <div className="welcome-hero-card__header">
        <h2>Ready for Telemetry</h2>
        <p>
          Connect your target microcontroller or load an existing capture to begin timing analysis.
        </p>
      </div>
      <div className="welcome-hero-card__ways">
        <WayIn
          tone="blue"
          icon={Cable}
          heading={connected ? 'Capture from Target' : 'Connect a Target'}
          description={
            connected
              ? 'Target is connected and ready. Capture a snapshot or start live polling.'
              : 'Choose a serial, RTT or TCP target in the Target menu.'
          }
          button={connected ? 'Capture Snapshot' : 'Open Target Menu'}
          primary
          disabled={isBusy || (connected && isCaptureDisabled)}
          onClick={props.onConnectTarget}
        />
        <WayIn
          tone="emerald"
          icon={FileUp}
          heading="Open Snapshot or ELF"
          description={
            <>
              Drag and drop <code>.bin</code> / <code>.dump</code> files and <code>.elf</code>{' '}
              firmware directly onto the window.
            </>
          }
          button="Browse Snapshot…"
          disabled={isBusy}
          onClick={props.onOpenDumpFile}
        />
        <WayIn
          tone="amber"
          icon={Sparkles}
          heading="Explore with Sample Demo"
          description="New to Korvane? Load a simulated Cortex-M4 RTOS session to test the Call Tree, Swimlanes, and SLA alarms."
          button="Load Demo Data"
          disabled={isBusy}
          onClick={props.onLoadDemo}
        />
      </div>
    </div>
  );
}
