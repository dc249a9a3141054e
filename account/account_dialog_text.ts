// The account dialog's view for a state, and its sentences. The app's name and what is synced are
// the dialog's inputs from the main view: here they are this program's values.

import type { AccountState } from './account_types';

export type AccountView = 'setup' | 'locked' | 'synced' | 'signing-in' | 'signed-out';

export function accountView(state: AccountState): AccountView {
  if (state.status === 'signed-in') return state.vault === 'setup' || state.vault === 'locked' ? state.vault : 'synced';
  return state.status === 'signing-in' ? 'signing-in' : 'signed-out';
}

const WHAT_IS_SYNCED = 'your theme and color palette';
const WHAT_STAYS_LOCAL = 'Your boards never leave this computer.';
const LAST_SYNC_FORMAT: Intl.DateTimeFormatOptions = { dateStyle: 'medium', timeStyle: 'short' };

export const DIALOG_TEXT = {
  setup: (app: string) =>
    `Choose a sync passphrase. ${app} encrypts your settings on this computer before they are sent, so only your computers can read them. You'll type it once on each computer. We can't see it or recover it.`,
  locked: "Enter your sync passphrase to turn on encrypted sync on this computer. It's the one you chose on your first computer.",
  setupHint: 'At least 8 characters. A few unrelated words works well.',
  lockedHint: 'Forgot it? Reset encrypted sync on your account page, then choose a new one.',
  synced: (app: string) => `${app} keeps ${WHAT_IS_SYNCED} in step with your other computers, end-to-end encrypted. ${WHAT_STAYS_LOCAL}`,
  syncLine: (state: AccountState, locale?: string) => {
    if (state.offline) return "Offline. Changes will sync when you're back online.";
    if (state.lastSync !== undefined) return `Last synced ${new Intl.DateTimeFormat(locale, LAST_SYNC_FORMAT).format(state.lastSync)}.`;
    return 'Not synced yet.';
  },
  signingIn: 'Finish signing in with your passkey in the browser window that just opened, then come back here.',
  signedOut: (app: string) =>
    `Optional and free. ${app} works fully without an account. Signing in keeps ${WHAT_IS_SYNCED} in step with your other computers. ${WHAT_STAYS_LOCAL}`,
  passkeyLine: 'You sign in with a passkey (Touch ID, Windows Hello, or your phone). There is no password.',
  mismatch: "The two passphrases don't match.",
  syncOn: 'Encrypted sync is on.',
  upToDate: 'Settings are up to date.',
  offlineNote: "You're offline. Settings will sync when you're back online.",
} as const;
