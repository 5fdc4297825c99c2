import type { PaletteActions, PaletteState } from '../buildPaletteCommands';

// A desktop workbench with nothing loaded, a serial port chosen and nothing running.
export function paletteState(overrides: Partial<PaletteState> = {}): PaletteState {
  return {
    importPending: null,
    isTargetBusy: false,
    hasNativeHost: true,
    transport: 'UART_SERIAL',
    isSerialConnected: false,
    isLive: false,
    serialPortName: '/dev/ttyACM0',
    tcpEndpoint: '127.0.0.1:4567',
    hasSnapshot: false,
    hasStream: false,
    salvageMode: false,
    theme: 'dark',
    displayUnit: 'cycles',
    hasBudgetOverrides: false,
    isDemo: false,
    records: [],
    ...overrides,
  };
}

// Actions that write down each call as the action's name and its argument, if any.
export function recordingActions(): { actions: PaletteActions; calls: unknown[][] } {
  const calls: unknown[][] = [];
  const names: (keyof PaletteActions)[] = [
    'toggleConnection',
    'captureSnapshot',
    'toggleLiveCapture',
    'queryTargetStatus',
    'resetTargetCounters',
    'pinBaseline',
    'toggleSalvage',
    'toggleTheme',
    'saveWorkspace',
    'openUpdates',
    'clearBudgets',
    'toggleDemo',
    'showView',
    'setDisplayUnit',
    'openExportDialog',
    'exportBinarySnapshot',
    'exportQuick',
    'showFunction',
  ];
  const actions = Object.fromEntries(
    names.map((name) => [name, (...args: unknown[]) => calls.push([name, ...args])]),
  ) as unknown as PaletteActions;
  return { actions, calls };
}
