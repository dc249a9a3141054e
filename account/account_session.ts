// The page's one account client, started once inside the desktop program. Without the host it is
// never started and stays signed out.

import { AccountClient } from './account_client';
import { hostAccountDeps } from './host_deps';

export const APP_ID = 'tavrin-app';
export const SYNCED_KEYS = ['tavrin.appearance', 'tavrin.palette'];

export const account = new AccountClient();

let started = false;
export function startAccount(): void {
  if (started) return;
  started = true;
  void account.init({ appId: APP_ID, keys: SYNCED_KEYS }, hostAccountDeps());
}
