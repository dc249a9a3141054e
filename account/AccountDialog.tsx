// Help > Corvane Account…: the one place where the user meets the account. It shows one of four
// views, chosen by the client's published state as it changes (also while an operation runs), and
// calls the client's operations; it keeps no account data of its own, only what is typed, a busy
// flag and a note, all dropped when it closes. Closing never cancels an operation in progress.

import { useEffect, useRef, useState, useSyncExternalStore, type FormEvent } from 'react';
import type { EditorStore } from '../app/store';
import { dialogHost } from '../app/Dialogs';
import { openWebAddress } from '../appearance/open_web_address';
import { PRODUCT_NAME } from '../appearance/product';
import type { AccountState } from './account_types';
import { account } from './account_session';
import { OFFLINE, CANCELLED } from './account_errors';
import { accountView, DIALOG_TEXT, type AccountView } from './account_dialog_text';
import './account_dialog.css';

const MIN_PASSPHRASE = 8;

function useAccountState(): AccountState {
  return useSyncExternalStore(
    (l) => account.subscribe(l),
    () => account.getState(),
  );
}

// The note a failure leaves: none for a cancelled sign-in, a sentence of its own for offline.
export function failureNote(e: unknown): string | null {
  const message = e instanceof Error ? e.message : String(e);
  if (message === CANCELLED) return null;
  return message === OFFLINE ? DIALOG_TEXT.offlineNote : message;
}

function AccountTitle() {
  const state = useAccountState();
  return <>{state.status === 'signed-in' ? `Signed in as ${state.displayName ?? ''}` : 'Sign in to Corvane'}</>;
}

function AccountBody({ close }: { close: () => void }) {
  const state = useAccountState();
  const view = accountView(state);
  const [busy, setBusy] = useState(false);
  const [note, setNote] = useState<string | null>(null);
  const [first, setFirst] = useState('');
  const [second, setSecond] = useState('');
  const viewBox = useRef<HTMLDivElement>(null);

  // A new view replaces the controls, the focused one with them: its own first control (the
  // passphrase field, or the primary button) takes the focus, so the keyboard goes on working.
  // That control may still be disabled while the operation that changed the view ends, and a
  // disabled control takes no focus; so it is given the focus again once nothing is busy, when
  // the focus is nowhere in the dialog.
  const shownView = useRef(view);
  useEffect(() => {
    const box = viewBox.current;
    const panel = box?.closest('[role="dialog"]');
    const lost = !panel?.contains(document.activeElement) || document.activeElement === panel;
    if (shownView.current !== view || (!busy && lost)) box?.querySelector<HTMLElement>('[data-autofocus]')?.focus();
    shownView.current = view;
  }, [view, busy]);

  // Runs an operation: busy meanwhile, and the note says how it ended.
  async function act(run: () => Promise<void>, success: string | null = null): Promise<boolean> {
    setBusy(true);
    setNote(null);
    try {
      await run();
      // An operation can complete and still leave words of its own: a sync that found the vault
      // reset forgets the key and says so. "Settings are up to date." would then be false, so
      // the state's message is shown instead.
      setNote(account.getState().message === undefined ? success : null);
      return true;
    } catch (e) {
      setNote(failureNote(e));
      return false;
    } finally {
      setBusy(false);
    }
  }

  const manage = (
    <button type="button" className="qv-account-secondary" onClick={() => void openWebAddress(account.serviceOrigin())}>
      Manage account…
    </button>
  );
  const signOut = (
    <button type="button" className="qv-account-secondary" disabled={busy} onClick={() => void act(() => account.signOut())}>
      Sign out
    </button>
  );

  async function submit(e: FormEvent) {
    e.preventDefault();
    if (view === 'setup' && first !== second) {
      setNote(DIALOG_TEXT.mismatch);
      return;
    }
    const passphrase = first;
    const ok = await act(() => (view === 'setup' ? account.setupPassphrase(passphrase) : account.unlock(passphrase)), DIALOG_TEXT.syncOn);
    if (ok) {
      setFirst('');
      setSecond('');
    }
  }

  let content;
  if (view === 'setup' || view === 'locked') {
    const setup = view === 'setup';
    const ready = setup ? first.length >= MIN_PASSPHRASE : first.length > 0;
    content = (
      <form onSubmit={(e) => void submit(e)}>
        <p>{setup ? DIALOG_TEXT.setup(PRODUCT_NAME) : DIALOG_TEXT.locked}</p>
        <input
          className="qv-account-input"
          type="password"
          placeholder="Sync passphrase"
          aria-label="Sync passphrase"
          autoComplete={setup ? 'new-password' : 'current-password'}
          value={first}
          onChange={(e) => setFirst(e.target.value)}
          data-autofocus
        />
        {setup && (
          <input
            className="qv-account-input"
            type="password"
            placeholder="Type it again"
            aria-label="Type the sync passphrase again"
            autoComplete="new-password"
            value={second}
            onChange={(e) => setSecond(e.target.value)}
          />
        )}
        <p className="qv-account-meta">{setup ? DIALOG_TEXT.setupHint : DIALOG_TEXT.lockedHint}</p>
        <div className="qv-account-row">
          <button type="submit" className="qv-account-primary" disabled={busy || !ready}>
            {busy ? 'Working…' : setup ? 'Turn on encrypted sync' : 'Unlock sync'}
          </button>
          {manage}
          {signOut}
        </div>
      </form>
    );
  } else if (view === 'synced') {
    content = (
      <>
        <p>{DIALOG_TEXT.synced(PRODUCT_NAME)}</p>
        <p className="qv-account-meta">{DIALOG_TEXT.syncLine(state)}</p>
        <div className="qv-account-row">
          <button
            type="button"
            className="qv-account-primary"
            disabled={busy}
            data-autofocus
            onClick={() => void act(() => account.syncNow(), DIALOG_TEXT.upToDate)}
          >
            Sync now
          </button>
          {manage}
          {signOut}
        </div>
      </>
    );
  } else if (view === 'signing-in') {
    content = (
      <>
        <p>{DIALOG_TEXT.signingIn}</p>
        <div className="qv-account-row">
          <button type="button" className="qv-account-secondary" data-autofocus onClick={() => account.cancel()}>
            Cancel
          </button>
        </div>
      </>
    );
  } else {
    content = (
      <>
        <p>{DIALOG_TEXT.signedOut(PRODUCT_NAME)}</p>
        <p className="qv-account-meta">{DIALOG_TEXT.passkeyLine}</p>
        <div className="qv-account-row">
          <button
            type="button"
            className="qv-account-primary"
            disabled={busy}
            data-autofocus
            onClick={() => void act(() => account.signIn())}
          >
            Sign in with a passkey…
          </button>
          <button type="button" className="qv-account-secondary" onClick={close}>
            Not now
          </button>
        </div>
      </>
    );
  }

  const shownNote = note ?? state.message ?? null;
  return (
    <>
      <button type="button" className="qv-account-close" aria-label="Close" onClick={close}>
        ×
      </button>
      <div ref={viewBox} className={`qv-account-view qv-account-${view satisfies AccountView}`}>
        {content}
      </div>
      <p className="qv-account-note" role="status">
        {shownNote}
      </p>
    </>
  );
}

// At most one: a second choice of the command while it is shown leaves it as it is.
export function installAccountCommand(store: EditorStore): void {
  let key: number | null = null;
  store.registerCommand('help-account', () => {
    const host = dialogHost(store);
    if (key !== null && host.current?.key === key) return;
    const close = () => {
      if (key !== null) host.close(key);
      key = null;
    };
    key = host.open({
      title: <AccountTitle />,
      label: 'Corvane Account',
      before: <p className="qv-account-eyebrow">Corvane</p>,
      className: 'qv-account-panel',
      layerClassName: 'qv-account-backdrop',
      body: <AccountBody close={close} />,
      onEscape: close,
      onBackdrop: close,
    });
  });
}
