// The account client's records: what it publishes, what it keeps in the credential store, and
// what it is given to work with.

export type AccountStatus = 'signed-out' | 'signing-in' | 'signed-in';

// Published to subscribers and replaced as a whole (frozen) on every change.
export interface AccountState {
  readonly status: AccountStatus;
  readonly message?: string;
  readonly displayName?: string;
  readonly lastSync?: number;
  readonly vault?: 'setup' | 'locked' | 'ready';
  readonly offline?: boolean;
}

// Kept as JSON text in the credential store under the app id, fields in this order. The access
// token is never part of it: that lives in memory only.
export interface AccountSecret {
  refreshToken: string;
  displayName: string;
  userId: string;
  vaultKey?: string;
  vaultId?: string;
}

export interface AccountConfig {
  appId: string;
  // The preference keys the settings sync carries.
  keys: string[];
  // Gets the whole remote record, also entries that were not written (not synced, not text).
  onApplied?: (prefs: Record<string, unknown>) => void;
  // Another origin than the built-in one; only a test entry of the page sets it.
  origin?: string;
}

export interface ServiceResponse {
  status: number;
  body: string;
}

export interface ServiceRequestInit {
  method: 'GET' | 'POST' | 'PUT';
  headers: Record<string, string>;
  body?: string;
}

// What the client works with; inside the desktop program these go through the host.
export interface AccountDeps {
  invoke: <T = unknown>(command: string, args?: Record<string, unknown>) => Promise<T>;
  listen: <T = unknown>(event: string, handler: (payload: T) => void) => () => void;
  openUrl: (url: string) => Promise<void>;
  // Rejects when the service cannot be reached at all; any status is a response.
  fetch: (url: string, init: ServiceRequestInit) => Promise<ServiceResponse>;
  storage: Pick<Storage, 'getItem' | 'setItem'> | null;
  now?: () => number;
}

// Sync bookkeeping, kept in local storage under "corvane.account." + app id.
export interface SyncMeta {
  localChangedAt: number;
  lastSync: number;
}

// What a payload of qv-account-callback may hold.
export interface CallbackPayload {
  port: number;
  code?: string;
  state?: string;
  error?: string;
}

// The user's vault as the service returns it; only the iteration count of kdf is read.
export interface VaultRecord {
  id: string;
  salt: string;
  kdf: { name?: string; iterations: number };
  check: { iv: string; ct: string };
}
