// What the toolbar harness page offers to browser tests, as `window.toolbarHarness`.

// The properties a test sets on top of an idle toolbar.
export interface ToolbarHarnessProps {
  isLive?: boolean;
  statusMessage?: string;
}

export interface ToolbarHarness {
  render(props: ToolbarHarnessProps): void;
}

declare global {
  interface Window {
    toolbarHarness: ToolbarHarness;
  }
}
