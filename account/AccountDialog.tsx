// Help > Corvane Account…: the account's state, and the one action that fits it (sign in, cancel
// the sign-in in the browser, or sign out). The full account dialog with the settings vault grows
// from this.

import { useSyncExternalStore } from 'react';
import type { EditorStore } from '../app/store';
import { dialogHost } from '../app/Dialogs';
import type { AccountState } from './account_types';
import { account } from './account_session';

function describe(state: AccountState): string {
  if (state.status === 'signed-in') return `Signed in as ${state.displayName ?? ''}.`;
  if (state.status === 'signing-in') return 'Finish signing in in your browser.';
  return 'Sign in to keep your appearance and colour theme the same on all your computers.';
}

function subscribe(listener: () => void): () => void {
  return account.subscribe(listener);
}

function AccountBody({ close }: { close: () => void }) {
  const state = useSyncExternalStore(subscribe, () => account.getState());
  const primary =
    state.status === 'signed-in' ? (
      <button type="button" className="ctl-btn ctl-btn-primary" data-autofocus onClick={() => void account.signOut()}>
        Sign out
      </button>
    ) : state.status === 'signing-in' ? (
      <button type="button" className="ctl-btn" data-autofocus onClick={() => account.cancel()}>
        Cancel sign-in
      </button>
    ) : (
      <button type="button" className="ctl-btn ctl-btn-primary" data-autofocus onClick={() => account.signIn().catch(() => undefined)}>
        Sign in
      </button>
    );
  return (
    <>
      <p className="dialog-text account-status">{describe(state)}</p>
      {state.message && (
        <p className="dialog-text account-message" role="alert">
          {state.message}
        </p>
      )}
      <div className="dialog-buttons">
        <button type="button" className="ctl-btn" onClick={close}>
          Close
        </button>
        {primary}
      </div>
    </>
  );
}

export function installAccountCommand(store: EditorStore): void {
  store.registerCommand('help-account', () => {
    const host = dialogHost(store);
    let key = 0;
    const close = () => host.close(key);
    key = host.open({ title: 'Corvane Account', body: <AccountBody close={close} />, onEscape: close, onBackdrop: close });
  });
}
