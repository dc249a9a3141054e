// The editor's one object for the optional Corvane account. It signs in through the system
// browser with an authorization code protected by PKCE (S256) and a loopback redirect that only
// this attempt's host listener answers, keeps the refresh token in the credential store through
// the host, keeps the access token in memory only, renews it (one renewal for all callers at a
// time), signs out, and publishes a whole new state record on every change.

import {
  AccountError,
  BLOB_UNREADABLE,
  CANCELLED,
  isCancelled,
  OFFLINE,
  PASSPHRASE_TOO_SHORT,
  PASSPHRASE_WRONG,
  RESPONSE_MISMATCH,
  setupFailed,
  SIGN_IN_FIRST,
  SIGNED_OUT,
  SIGNED_OUT_ELSEWHERE,
  syncFailed,
  VAULT_EXISTS,
  VAULT_MISSING,
  VAULT_RESET_CHOOSE,
  VAULT_RESET_ENTER,
} from './account_errors';
import type {
  AccountConfig,
  AccountDeps,
  AccountSecret,
  AccountState,
  CallbackPayload,
  ServiceRequestInit,
  ServiceResponse,
  SyncMeta,
  VaultRecord,
} from './account_types';
import { base64url, fromBase64url, randomText, textDigest } from './encoding';
import {
  checkContext,
  decryptText,
  deriveVaultKey,
  encryptText,
  KDF_NAME,
  NEW_VAULT_ITERATIONS,
  newSalt,
  settingsContext,
  VAULT_CHECK_TEXT,
} from './vault_crypto';
import { decideSync, parseRemoteSettings, type RemoteSettings } from './sync_decision';
import { errorText } from '../appearance/error_text';
import service from './account_service.json';

export const CALLBACK_EVENT = 'qv-account-callback';
export const BUILT_IN_ORIGIN: string = service.origin;
const FALLBACK_DEVICE_NAME = 'This computer';
// Shown when a failure brings no words of its own.
const SIGN_IN_FAILED = 'Signing in did not work. Try again.';
// An access token is renewed once it has this little left, so no request carries one that runs
// out on the way.
const RENEW_BEFORE_MS = 60_000;
// Local changes within this long of each other are carried by one sync.
export const LOCAL_CHANGE_DELAY_MS = 1500;
const MIN_PASSPHRASE_LENGTH = 8;

type Listener = (state: AccountState) => void;
type Json = Record<string, unknown>;

const isSuccess = (status: number): boolean => status >= 200 && status <= 299;

// A response body's record; anything else reads as an empty one.
function jsonRecord(text: string): Json {
  try {
    const value = JSON.parse(text) as unknown;
    return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Json) : {};
  } catch {
    return {};
  }
}

// A record without the fields whose value is undefined, frozen: subscribers get values, and
// "same object" means "unchanged".
function stateOf(fields: AccountState): AccountState {
  const out: Record<string, unknown> = {};
  for (const [k, v] of Object.entries(fields)) if (v !== undefined) out[k] = v;
  return Object.freeze(out) as unknown as AccountState;
}

// The stored secret, or null when the text is no secret this client could have written.
function parseSecret(text: string): AccountSecret | null {
  try {
    const value = JSON.parse(text) as unknown;
    if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
    return typeof (value as Json).refreshToken === 'string' ? (value as AccountSecret) : null;
  } catch {
    return null;
  }
}

export class AccountClient {
  private config: AccountConfig | null = null;
  private deps: AccountDeps | null = null;
  private state: AccountState = stateOf({ status: 'signed-out' });
  private readonly listeners: Listener[] = [];
  private secret: AccountSecret | null = null;
  private access: { token: string; exp: number } | null = null;
  private refreshing: Promise<string> | null = null;
  private cancelSignIn: (() => void) | null = null;
  private ready: Promise<void> = Promise.resolve();
  // Set while settings from another computer are written here, so they are not reported back as
  // a local change.
  private applying = false;
  private changeTimer: ReturnType<typeof setTimeout> | null = null;

  // Restores a stored sign-in. Never fails: whatever goes wrong leaves the client signed out.
  init(config: AccountConfig, deps: AccountDeps): Promise<void> {
    this.config = config;
    this.deps = deps;
    this.ready = (async () => {
      try {
        const text = await deps.invoke<string | null>('qv_account_get_secret', { appId: config.appId });
        const secret = typeof text === 'string' ? parseSecret(text) : null;
        if (!secret) return;
        this.secret = secret;
        this.signedIn();
        await this.syncNow().catch(() => undefined);
      } catch {
        // no store, or a store that failed: signed out, without a message
      }
    })();
    return this.ready;
  }

  getState(): AccountState {
    return this.state;
  }

  subscribe(listener: Listener): () => void {
    this.listeners.push(listener);
    listener(this.state);
    return () => {
      const at = this.listeners.indexOf(listener);
      if (at >= 0) this.listeners.splice(at, 1);
    };
  }

  async signIn(): Promise<void> {
    await this.ready;
    if (this.state.status === 'signing-in') return;
    const previous = this.state;
    this.publish(stateOf({ ...previous, status: 'signing-in', message: undefined }));
    let unlisten: (() => void) | null = null;
    try {
      const { deps, config } = this.required();
      const verifier = randomText(48);
      const challenge = await textDigest(verifier);
      const stateValue = randomText(16);
      const port = await deps.invoke<number>('qv_account_listen');
      const redirectUri = `http://127.0.0.1:${port}/callback`;
      const device = await deps.invoke<string>('qv_account_device_name').catch(() => FALLBACK_DEVICE_NAME);

      const callback = new Promise<CallbackPayload>((resolve, reject) => {
        unlisten = deps.listen<CallbackPayload>(CALLBACK_EVENT, (payload) => {
          // Reports of earlier, abandoned attempts carry their own ports.
          if (payload && payload.port === port) resolve(payload);
        });
        this.cancelSignIn = () => reject(new AccountError(CANCELLED));
      });
      const query = new URLSearchParams([
        ['app', config.appId],
        ['redirect_uri', redirectUri],
        ['state', stateValue],
        ['code_challenge', challenge],
        ['code_challenge_method', 'S256'],
        ['device', device],
      ]);
      await deps.openUrl(`${this.origin()}/app/authorize?${query}`);

      const answer = await callback;
      if (typeof answer.error === 'string') {
        throw new AccountError(answer.error === 'access_denied' ? CANCELLED : answer.error);
      }
      if (typeof answer.code !== 'string' || answer.state !== stateValue) throw new AccountError(RESPONSE_MISMATCH);

      const token = await this.post('/api/token', {
        grant_type: 'authorization_code',
        code: answer.code,
        code_verifier: verifier,
        redirect_uri: redirectUri,
        app: config.appId,
      });
      const user = (token.user ?? {}) as Json;
      const userId = String(user.id);
      const carried = this.secret && this.secret.userId === userId ? this.secret : null;
      const secret: AccountSecret = {
        refreshToken: String(token.refresh_token),
        displayName: String(user.displayName),
        userId,
      };
      if (carried?.vaultKey !== undefined) {
        secret.vaultKey = carried.vaultKey;
        secret.vaultId = carried.vaultId;
      }
      await this.store(secret);
      this.keepAccess(token);
      this.signedIn();
      this.syncNow().catch(() => undefined);
    } catch (e) {
      const status = previous.status === 'signing-in' ? 'signed-out' : previous.status;
      this.publish(stateOf({ ...previous, status, message: isCancelled(e) ? undefined : errorText(e, SIGN_IN_FAILED) }));
      throw e;
    } finally {
      this.cancelSignIn = null;
      (unlisten as (() => void) | null)?.();
    }
  }

  // Abandons the sign-in in progress; its host listener runs on until its own end, unheard.
  cancel(): void {
    this.cancelSignIn?.();
  }

  // Forgets the sign-in here first, then tells the service if it can. Never fails.
  async signOut(): Promise<void> {
    await this.ready;
    const token = this.access?.token;
    this.access = null;
    this.secret = null;
    if (this.deps && this.config) {
      await this.deps.invoke('qv_account_delete_secret', { appId: this.config.appId }).catch(() => undefined);
    }
    this.publish(stateOf({ status: 'signed-out' }));
    if (token) {
      await this.call('/api/logout', { method: 'POST', headers: { authorization: `Bearer ${token}` } }).catch(() => undefined);
    }
  }

  // A valid access token; one renewal at a time serves every caller that needs one.
  accessToken(): Promise<string> {
    if (this.access && this.access.exp - this.now() > RENEW_BEFORE_MS) return Promise.resolve(this.access.token);
    if (!this.refreshing) {
      this.refreshing = this.renew().finally(() => {
        this.refreshing = null;
      });
    }
    return this.refreshing;
  }

  // One request to the service. Fails with "Offline" when it cannot be made at all; any status
  // is returned, and a 401 drops the access token so the next caller renews it.
  async call(path: string, init: ServiceRequestInit): Promise<ServiceResponse> {
    const { deps } = this.required();
    let response: ServiceResponse;
    try {
      response = await deps.fetch(this.origin() + path, init);
    } catch {
      throw new AccountError(OFFLINE, { offline: true });
    }
    if (response.status === 401) this.access = null;
    return response;
  }

  // One JSON POST; a status outside 2xx fails with the service's error text, or a sentence of
  // its own, and carries the status.
  async post(path: string, value: unknown): Promise<Json> {
    const response = await this.call(path, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify(value),
    });
    let body: Json = {};
    try {
      const parsed = JSON.parse(response.body) as unknown;
      if (typeof parsed === 'object' && parsed !== null && !Array.isArray(parsed)) body = parsed as Json;
    } catch {
      // an unreadable body counts as an empty record
    }
    if (response.status < 200 || response.status > 299) {
      const message = typeof body.error === 'string' ? body.error : `Request failed (${response.status})`;
      throw new AccountError(message, { status: response.status });
    }
    return body;
  }

  // Replaces the secret in memory and in the credential store; a store failure reaches the caller.
  async store(secret: AccountSecret): Promise<void> {
    this.secret = secret;
    const { deps, config } = this.required();
    await deps.invoke('qv_account_set_secret', { appId: config.appId, value: JSON.stringify(secret) });
  }

  // Publishes the signed-in state built from the secret, with extra fields over it.
  signedIn(extra: Partial<AccountState> = {}): void {
    if (!this.secret) return;
    const lastSync = this.meta().lastSync;
    this.publish(
      stateOf({
        status: 'signed-in',
        displayName: this.secret.displayName,
        lastSync: lastSync !== 0 ? lastSync : undefined,
        vault: this.secret.vaultKey ? 'ready' : this.state.vault,
        ...extra,
      }),
    );
  }

  meta(): SyncMeta {
    const meta: SyncMeta = { localChangedAt: 0, lastSync: 0 };
    try {
      const text = this.deps?.storage?.getItem(this.metaKey());
      const stored = text ? (JSON.parse(text) as Partial<SyncMeta>) : null;
      if (stored && typeof stored === 'object') {
        if (typeof stored.localChangedAt === 'number') meta.localChangedAt = stored.localChangedAt;
        if (typeof stored.lastSync === 'number') meta.lastSync = stored.lastSync;
      }
    } catch {
      // a missing or unreadable store reads as nothing synced yet
    }
    return meta;
  }

  saveMeta(meta: SyncMeta): void {
    try {
      this.deps?.storage?.setItem(this.metaKey(), JSON.stringify(meta));
    } catch {
      // a full or failing store loses the write; the next sync writes again
    }
  }

  // The user's vault at the service, or null when there is none.
  async getVault(token: string): Promise<VaultRecord | null> {
    const response = await this.call('/api/vault', { method: 'GET', headers: { authorization: `Bearer ${token}` } });
    if (!isSuccess(response.status)) throw syncFailed(response.status);
    const vault = jsonRecord(response.body).vault;
    return typeof vault === 'object' && vault !== null ? (vault as VaultRecord) : null;
  }

  // Makes the vault from a new passphrase and keeps its key here. The passphrase leaves this
  // computer only as the check value it encrypted.
  async setupPassphrase(passphrase: string): Promise<void> {
    await this.ready;
    const secret = this.secret;
    if (!secret) throw new AccountError(SIGN_IN_FIRST);
    if (passphrase.length < MIN_PASSPHRASE_LENGTH) throw new AccountError(PASSPHRASE_TOO_SHORT);
    const token = await this.accessToken();
    const salt = newSalt();
    const key = await deriveVaultKey(passphrase, salt, NEW_VAULT_ITERATIONS);
    const check = await encryptText(key, VAULT_CHECK_TEXT, checkContext(secret.userId));
    const response = await this.call('/api/vault', {
      method: 'PUT',
      headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
      body: JSON.stringify({ salt, kdf: { name: KDF_NAME, iterations: NEW_VAULT_ITERATIONS }, check }),
    });
    if (response.status === 409) {
      this.signedIn({ vault: 'locked', message: undefined });
      throw new AccountError(VAULT_EXISTS, { status: 409 });
    }
    if (!isSuccess(response.status)) throw setupFailed(response.status);
    await this.keepVaultKey(key, String(jsonRecord(response.body).id));
  }

  // Opens the existing vault with its passphrase and keeps its key here.
  async unlock(passphrase: string): Promise<void> {
    await this.ready;
    const secret = this.secret;
    if (!secret) throw new AccountError(SIGN_IN_FIRST);
    const vault = await this.getVault(await this.accessToken());
    if (!vault) {
      this.signedIn({ vault: 'setup', message: undefined });
      throw new AccountError(VAULT_MISSING);
    }
    const key = await deriveVaultKey(passphrase, vault.salt, Number(vault.kdf?.iterations));
    const check = await decryptText(key, vault.check, checkContext(secret.userId)).catch(() => null);
    if (check !== VAULT_CHECK_TEXT) throw new AccountError(PASSPHRASE_WRONG);
    await this.keepVaultKey(key, String(vault.id));
  }

  // Drops the vault key here and asks for the passphrase again. Never fails.
  async forgetKey(message: string): Promise<void> {
    const secret = this.secret;
    if (!secret) return;
    const { vaultKey: _key, vaultId: _id, ...kept } = secret;
    await this.store(kept).catch(() => undefined);
    let vault: 'setup' | 'locked' = 'locked';
    try {
      vault = (await this.getVault(await this.accessToken())) ? 'locked' : 'setup';
    } catch {
      // not knowing whether a vault exists: ask for the passphrase of the one there probably is
    }
    this.signedIn({ vault, message: vault === 'setup' ? VAULT_RESET_CHOOSE : message });
  }

  // This computer's values of the synced keys, in the configured order; keys without a value are
  // left out.
  collect(): Record<string, string> {
    const out: Record<string, string> = {};
    for (const key of this.config?.keys ?? []) {
      const value = this.readLocal(key);
      if (value !== null) out[key] = value;
    }
    return out;
  }

  // Brings this computer and the service in step: the newer side wins, judged by the change time
  // each carries. Nothing happens while signed out.
  async syncNow(): Promise<void> {
    if (!this.secret) return;
    try {
      await this.syncSteps();
    } catch (e) {
      if (e instanceof AccountError && e.offline && this.secret) this.publish(stateOf({ ...this.state, offline: true }));
      throw e;
    }
  }

  // A synced preference changed here; one sync follows the last of a burst of changes.
  notifyLocalChange(): void {
    if (this.applying || !this.config) return;
    this.saveMeta({ ...this.meta(), localChangedAt: this.now() });
    if (this.state.status !== 'signed-in') return;
    if (this.changeTimer !== null) clearTimeout(this.changeTimer);
    this.changeTimer = setTimeout(() => {
      this.changeTimer = null;
      this.syncNow().catch(() => undefined);
    }, LOCAL_CHANGE_DELAY_MS);
  }

  private async syncSteps(): Promise<void> {
    let token = await this.accessToken();
    const secret = this.secret;
    if (!secret) return;
    if (!secret.vaultKey || !secret.vaultId) {
      const vault = await this.getVault(token);
      this.signedIn({ vault: vault ? 'locked' : 'setup', offline: false });
      return;
    }
    const { config } = this.required();
    const path = `/api/settings/${encodeURIComponent(config.appId)}`;
    let response = await this.call(path, { method: 'GET', headers: { authorization: `Bearer ${token}` } });
    if (response.status === 401) {
      token = await this.accessToken();
      response = await this.call(path, { method: 'GET', headers: { authorization: `Bearer ${token}` } });
    }
    if (!isSuccess(response.status)) throw syncFailed(response.status);

    const key = fromBase64url(secret.vaultKey);
    const context = settingsContext(secret.userId, config.appId);
    const data = jsonRecord(response.body).data;
    let remote: RemoteSettings | null = null;
    if (data !== null && data !== undefined) {
      const blob = data as Record<string, unknown>;
      if (blob.vid !== secret.vaultId) return this.forgetKey(VAULT_RESET_ENTER);
      try {
        remote = parseRemoteSettings(await decryptText(key, blob as { iv: string; ct: string }, context));
      } catch {
        remote = null;
      }
      if (!remote) return this.forgetKey(BLOB_UNREADABLE);
    }

    const local = this.collect();
    const meta = this.meta();
    const decision = decideSync(remote, local, meta.localChangedAt);
    if (decision === 'apply-remote' && remote) {
      this.applyRemote(remote.prefs);
      this.saveMeta({ localChangedAt: remote.changedAt, lastSync: this.now() });
    } else if (decision === 'push-local') {
      const changedAt = meta.localChangedAt !== 0 ? meta.localChangedAt : this.now();
      const sealed = await encryptText(key, JSON.stringify({ prefs: local, changedAt }), context);
      const put = await this.call(path, {
        method: 'PUT',
        headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
        body: JSON.stringify({ data: { v: 1, vid: secret.vaultId, iv: sealed.iv, ct: sealed.ct } }),
      });
      // The vault was replaced under this key: the service refuses what it could never decrypt.
      if (put.status === 409) return this.forgetKey(VAULT_RESET_ENTER);
      if (!isSuccess(put.status)) throw syncFailed(put.status);
      this.saveMeta({ localChangedAt: changedAt, lastSync: this.now() });
    } else {
      this.saveMeta({ ...meta, lastSync: this.now() });
    }
    this.signedIn({ offline: false, vault: 'ready' });
  }

  // Writes the synced text values of another computer here and hands the whole record to the
  // view. A failing callback still ends the applying; the failure then fails the sync.
  private applyRemote(prefs: Record<string, unknown>): void {
    const { config } = this.required();
    this.applying = true;
    try {
      for (const [key, value] of Object.entries(prefs)) {
        if (config.keys.includes(key) && typeof value === 'string') this.writeLocal(key, value);
      }
      config.onApplied?.(prefs);
    } finally {
      this.applying = false;
    }
  }

  private async keepVaultKey(key: Uint8Array<ArrayBuffer>, vaultId: string): Promise<void> {
    const secret = this.secret;
    if (!secret) throw new AccountError(SIGN_IN_FIRST);
    await this.store({ ...secret, vaultKey: base64url(key), vaultId });
    this.signedIn({ vault: 'ready', message: undefined });
    await this.syncNow().catch(() => undefined);
  }

  private readLocal(key: string): string | null {
    try {
      return this.deps?.storage?.getItem(key) ?? null;
    } catch {
      return null;
    }
  }

  private writeLocal(key: string, value: string): void {
    try {
      this.deps?.storage?.setItem(key, value);
    } catch {
      // a full or failing store: the view still shows the value for this run
    }
  }

  private async renew(): Promise<string> {
    const secret = this.secret;
    if (!secret) throw new AccountError(SIGNED_OUT);
    try {
      const token = await this.post('/api/token', { grant_type: 'refresh_token', refresh_token: secret.refreshToken });
      const user = (token.user ?? {}) as Json;
      // Spread over the old record, so the fields keep their order.
      await this.store({ ...secret, refreshToken: String(token.refresh_token), displayName: String(user.displayName) });
      return this.keepAccess(token);
    } catch (e) {
      if (e instanceof AccountError && e.status === 400) {
        this.secret = null;
        this.access = null;
        const { deps, config } = this.required();
        await deps.invoke('qv_account_delete_secret', { appId: config.appId }).catch(() => undefined);
        this.publish(stateOf({ status: 'signed-out', message: SIGNED_OUT_ELSEWHERE }));
      }
      throw e;
    }
  }

  private keepAccess(token: Json): string {
    const value = String(token.access_token);
    this.access = { token: value, exp: this.now() + Number(token.expires_in) * 1000 };
    return value;
  }

  private publish(state: AccountState): void {
    this.state = state;
    for (const listener of [...this.listeners]) listener(state);
  }

  // The account service's address; "Manage account…" opens it in the browser.
  serviceOrigin(): string {
    return this.origin();
  }

  private origin(): string {
    return this.config?.origin ?? BUILT_IN_ORIGIN;
  }

  private metaKey(): string {
    return `corvane.account.${this.config?.appId ?? ''}`;
  }

  private now(): number {
    return this.deps?.now ? this.deps.now() : Date.now();
  }

  private required(): { deps: AccountDeps; config: AccountConfig } {
    if (!this.deps || !this.config) throw new AccountError(SIGNED_OUT);
    return { deps: this.deps, config: this.config };
  }
}
