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
