// The page's one account client, started once inside the desktop program, with the settings sync
// bound to the appearance and palette. Without the host it is never started and stays signed out.

import { AccountClient } from './account_client';
import { hostAccountDeps } from './host_deps';
import { applySyncedSettings, SYNCED_KEYS, watchSyncedSettings } from './settings_binding';

export const APP_ID = 'tavrin-app';

export const account = new AccountClient();

let started = false;
export function startAccount(): void {
  if (started) return;
  started = true;
  void account.init({ appId: APP_ID, keys: [...SYNCED_KEYS], onApplied: applySyncedSettings }, hostAccountDeps());
  watchSyncedSettings(() => account.notifyLocalChange());
}
