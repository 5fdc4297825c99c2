// One entry of the command palette. Entries that cannot run now stay listed with the reason.
export type PaletteGroup = 'Action' | 'View' | 'Export' | 'Function';

export interface PaletteCommand {
  // Unique within one list.
  readonly id: string;
  readonly group: PaletteGroup;
  // Shown and searched first.
  readonly title: string;
  readonly detail?: string;
  // Space-separated words, searched when the title does not match.
  readonly keywords?: string;
  // Why the command cannot run now; absent when it can.
  readonly disabledReason?: string;
  readonly run: () => void;
}

// Equal scores list the groups in this order.
export const paletteGroupOrder: Readonly<Record<PaletteGroup, number>> = {
  Action: 0,
  View: 1,
  Export: 2,
  Function: 3,
};
