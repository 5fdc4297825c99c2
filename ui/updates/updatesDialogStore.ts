import { useSyncExternalStore } from 'react';

import type { DownloadProgress } from './downloadProgress';
import { type UpdatePolicy } from './updatePolicy';

// What the dialog shows of a found release.
export interface AvailableUpdate {
  version: string;
  body?: string;
  date?: string;
}

export interface UpdatesDialogState {
  policy: UpdatePolicy;
  checking: boolean;
  availableUpdate: AvailableUpdate | null;
  downloading: boolean;
  downloadProgress: DownloadProgress | null;
  installed: boolean;
  infoText: string | null;
  errorText: string | null;
  installerPathInput: string;
  signaturePathInput: string;
  bundleText: string | null;
  bundleError: string | null;
}

export const initialUpdatesDialogState: UpdatesDialogState = {
  policy: { mode: 'manual', channel: 'stable', custom_endpoint: null },
  checking: false,
  availableUpdate: null,
  downloading: false,
  downloadProgress: null,
  installed: false,
  infoText: null,
  errorText: null,
  installerPathInput: '',
  signaturePathInput: '',
  bundleText: null,
  bundleError: null,
};

// The dialog's state lives outside the component: closing the dialog unmounts it, yet reopening
// shows the last messages and typed paths, and a check or download that ends while the dialog
// is closed still lands.
export interface UpdatesDialogStore {
  get(): UpdatesDialogState;
  update(change: Partial<UpdatesDialogState>): void;
  subscribe(listener: () => void): () => void;
}

export function createUpdatesDialogStore(): UpdatesDialogStore {
  let state = initialUpdatesDialogState;
  const listeners = new Set<() => void>();
  return {
    get: () => state,
    update(change) {
      state = { ...state, ...change };
      for (const listener of listeners) listener();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

// The one store of the page's workbench.
export const workbenchUpdatesDialogStore = createUpdatesDialogStore();

export function useUpdatesDialogState(store: UpdatesDialogStore): UpdatesDialogState {
  return useSyncExternalStore(store.subscribe, store.get);
}
