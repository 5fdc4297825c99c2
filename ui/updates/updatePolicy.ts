import { hasNativeHost, invoke } from '../platform';

// Whether updates may be checked: only when the user asks ("manual"), on a schedule ("auto",
// stored and shown; nothing schedules checks) or never ("off").
export type UpdateMode = 'manual' | 'auto' | 'off';

// The native policy, in its own snake_case keys.
export interface UpdatePolicy {
  mode: UpdateMode;
  channel: string;
  custom_endpoint: string | null;
  last_check_epoch?: number | null;
}

export const defaultUpdatePolicy: UpdatePolicy = {
  mode: 'manual',
  channel: 'stable',
  custom_endpoint: null,
  last_check_epoch: null,
};

// The effective policy (the user's file with the organisation's overrides), or the default
// without the desktop host.
export function getUpdatePolicy(): Promise<UpdatePolicy> {
  if (!hasNativeHost()) return Promise.resolve({ ...defaultUpdatePolicy });
  return invoke<UpdatePolicy>('updates_get_policy');
}

// Stores the policy as given; without the desktop host nothing is stored.
export function setUpdatePolicy(policy: UpdatePolicy): Promise<UpdatePolicy> {
  if (!hasNativeHost()) return Promise.resolve(policy);
  return invoke<UpdatePolicy>('updates_set_policy', { policy });
}
