// The account client's failures: a message for the user (never shown for "cancelled"), and the
// HTTP status when a response gave one.

export const CANCELLED = 'cancelled';
export const OFFLINE = 'Offline';
export const SIGNED_OUT = 'Signed out';
export const RESPONSE_MISMATCH = 'The sign-in response did not match. Try again.';
export const SIGNED_OUT_ELSEWHERE = 'This app was signed out from your Corvane account.';

export class AccountError extends Error {
  readonly status?: number;
  readonly offline: boolean;
  constructor(message: string, options: { status?: number; offline?: boolean } = {}) {
    super(message);
    this.name = 'AccountError';
    this.status = options.status;
    this.offline = options.offline ?? false;
  }
}

export const isCancelled = (e: unknown): boolean => e instanceof AccountError && e.message === CANCELLED;

// The settings vault's and the sync's failures and messages.
export const SIGN_IN_FIRST = 'Sign in first.';
export const PASSPHRASE_TOO_SHORT = 'Use at least 8 characters.';
export const VAULT_EXISTS = 'Encrypted sync was already set up from another computer. Enter that sync passphrase.';
export const VAULT_MISSING = 'Encrypted sync is not set up yet. Choose a passphrase.';
export const PASSPHRASE_WRONG = "That passphrase doesn't match. Try again.";
export const VAULT_RESET_CHOOSE = 'Encrypted sync was reset. Choose a new sync passphrase.';
export const VAULT_RESET_ENTER = 'Encrypted sync was reset. Enter your sync passphrase again.';
export const BLOB_UNREADABLE = 'Your synced settings could not be decrypted. Enter your sync passphrase again.';
export const syncFailed = (status: number): AccountError => new AccountError(`Sync failed (${status})`, { status });
export const setupFailed = (status: number): AccountError => new AccountError(`Setup failed (${status})`, { status });
