// The settings vault and sync of the account client against the account-service stand-in over real
// HTTP on 127.0.0.1. Vaults and blobs that "another computer" made are made here with Node's own
// crypto, so the client's formats are checked against an independent implementation, not itself.

import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import { after, before, beforeEach, describe, test } from 'node:test';
import { AccountServiceStandIn } from './account_service_standin.mjs';
import { APP_ID, LOCAL_CHANGE_DELAY_MS, makeClient, makeHost, until } from './client_harness.mjs';

const USER = 'u-42';
const KEYS = ['tavrin.appearance', 'tavrin.palette'];
const META = 'corvane.account.tavrin-app';
const PASSPHRASE = 'correct horse battery';
// Must match what every computer uses (account/vault_crypto.ts); a change there orphans vaults.
const CHECK_TEXT = 'Corvane sync vault check v1.0';
const CHECK_CONTEXT = `check:${USER}`;
const SETTINGS_CONTEXT = `${USER}:${APP_ID}`;
const NOW = 1_800_000_000_000;

const b64u = (buf) => Buffer.from(buf).toString('base64url');
const derive = (passphrase, salt, iterations) =>
  crypto.pbkdf2Sync(Buffer.from(passphrase.normalize('NFKC')), Buffer.from(salt, 'base64url'), iterations, 32, 'sha256');

function seal(key, text, context) {
  const iv = crypto.randomBytes(12);
  const c = crypto.createCipheriv('aes-256-gcm', key, iv);
  c.setAAD(Buffer.from(context));
  return { iv: b64u(iv), ct: b64u(Buffer.concat([c.update(text, 'utf8'), c.final(), c.getAuthTag()])) };
}

function open(key, { iv, ct }, context) {
  const bytes = Buffer.from(ct, 'base64url');
  const d = crypto.createDecipheriv('aes-256-gcm', key, Buffer.from(iv, 'base64url'));
  d.setAAD(Buffer.from(context));
  d.setAuthTag(bytes.subarray(-16));
  return Buffer.concat([d.update(bytes.subarray(0, -16)), d.final()]).toString('utf8');
}

// A vault as another computer set it up, with a small iteration count (the client must use the
// count the vault states).
function otherComputersVault(service, passphrase = PASSPHRASE) {
  const salt = b64u(crypto.randomBytes(16));
  const key = derive(passphrase, salt, 1000);
  service.vault = { id: 'vault-a', salt, kdf: { name: 'PBKDF2-SHA256', iterations: 1000 }, check: seal(key, CHECK_TEXT, CHECK_CONTEXT) };
  return key;
}

const blob = (key, prefs, changedAt, vid = 'vault-a') => ({
  v: 1,
  vid,
  ...seal(key, JSON.stringify({ prefs, changedAt }), SETTINGS_CONTEXT),
});
const remoteOf = (service, key) => JSON.parse(open(key, service.settings.get(APP_ID), SETTINGS_CONTEXT));

describe('the settings vault and sync against the stand-in service', () => {
  let service;
  let host;
  before(async () => {
    service = await new AccountServiceStandIn({ user: { id: USER, displayName: 'Mira Halden' } }).start();
  });
  after(() => service.stop());
  beforeEach(() => {
    service.clear();
    host = makeHost(service);
  });

  // A client that restarts signed in; with a key, it holds the vault key of this computer.
  function restartedClient({ key = null, local = {}, meta = null, onApplied, now = () => NOW } = {}) {
    const refresh = service.token('refresh');
    service.refreshTokens.add(refresh);
    const secret = { refreshToken: refresh, displayName: 'Mira Halden', userId: USER };
    if (key) Object.assign(secret, { vaultKey: b64u(key), vaultId: 'vault-a' });
    host.secrets.set(APP_ID, JSON.stringify(secret));
    const storage = new Map(Object.entries(local));
    if (meta) storage.set(META, JSON.stringify(meta));
    return makeClient(service, host, { storage, keys: KEYS, onApplied, now });
  }

  async function signedIn() {
    const c = makeClient(service, host, { keys: KEYS, storage: new Map([['tavrin.palette', 'warm']]) });
    await c.init();
    await c.client.signIn();
    await until(() => c.client.getState().vault !== undefined);
    return c;
  }

  test('setting up: a short passphrase or no sign-in sends nothing; a new vault is made, its key kept, settings pushed', async () => {
    const out = makeClient(service, host, { keys: KEYS });
    await out.init();
    await assert.rejects(out.client.setupPassphrase(PASSPHRASE), { message: 'Sign in first.' });

    const { client, storage } = await signedIn();
    assert.equal(client.getState().vault, 'setup');
    service.requests = [];
    await assert.rejects(client.setupPassphrase('7 chars'), { message: 'Use at least 8 characters.' });
    assert.equal(service.requests.length, 0);

    await client.setupPassphrase(PASSPHRASE);
    const [put] = service.requestsTo('PUT', '/api/vault');
    const body = JSON.parse(put.body);
    assert.deepEqual(Object.keys(body), ['salt', 'kdf', 'check']);
    assert.deepEqual(body.kdf, { name: 'PBKDF2-SHA256', iterations: 600000 });
    assert.match(body.salt, /^[A-Za-z0-9_-]{22}$/);
    assert.doesNotMatch(put.body, /horse/);
    // Node opens the check value with the key it derives from the passphrase on its own.
    const key = derive(PASSPHRASE, body.salt, 600000);
    assert.equal(open(key, body.check, CHECK_CONTEXT), CHECK_TEXT);
    const secret = JSON.parse(host.secrets.get(APP_ID));
    assert.equal(secret.vaultKey, b64u(key));
    assert.equal(secret.vaultId, service.vault.id);
    assert.equal(storage.get('sync passphrase'), undefined);
    assert.ok(![...storage.values()].some((v) => v.includes(secret.vaultKey)), 'the key never reaches local storage');

    // The set-up's sync pushed this computer's settings, readable only with the key.
    const stored = service.settings.get(APP_ID);
    assert.equal(stored.vid, service.vault.id);
    assert.doesNotMatch(JSON.stringify(stored), /warm|tavrin\.palette/);
    assert.deepEqual(remoteOf(service, key).prefs, { 'tavrin.palette': 'warm' });
    assert.equal(client.getState().vault, 'ready');
    assert.equal(client.getState().message, undefined);
  });

  test('setting up after another computer did: 409 locks the vault here and says so', async () => {
    const { client, states } = await signedIn();
    otherComputersVault(service);
    await assert.rejects(client.setupPassphrase(PASSPHRASE), {
      message: 'Encrypted sync was already set up from another computer. Enter that sync passphrase.',
    });
    assert.equal(client.getState().vault, 'locked');
    assert.equal(JSON.parse(host.secrets.get(APP_ID)).vaultKey, undefined);
    assert.ok(states.length > 0);
  });

  test('unlocking: no vault asks for set-up; a wrong passphrase keeps no key; the right one (any Unicode form) opens it', async () => {
    const { client } = await signedIn();
    await assert.rejects(client.unlock(PASSPHRASE), { message: 'Encrypted sync is not set up yet. Choose a passphrase.' });
    assert.equal(client.getState().vault, 'setup');

    const key = otherComputersVault(service, 'caf\u00e9 au lait');
    await assert.rejects(client.unlock('cafe au lait'), { message: "That passphrase doesn't match. Try again." });
    assert.equal(JSON.parse(host.secrets.get(APP_ID)).vaultKey, undefined);

    await client.unlock('cafe\u0301 au lait'); // the decomposed form of the same passphrase
    assert.deepEqual(JSON.parse(host.secrets.get(APP_ID)), {
      ...JSON.parse(host.secrets.get(APP_ID)),
      vaultKey: b64u(key),
      vaultId: 'vault-a',
    });
    assert.equal(client.getState().vault, 'ready');
    assert.deepEqual(remoteOf(service, key).prefs, { 'tavrin.palette': 'warm' });
  });

  test('the decision table: which side wins, and what is written, pushed and remembered', async () => {
    const local = { 'tavrin.appearance': 'dark', 'tavrin.palette': 'warm' };
    const cases = [
      {
        name: 'remote newer and different is applied',
        remote: { prefs: { 'tavrin.appearance': 'light', 'tavrin.palette': 'miami' }, changedAt: 500 },
        meta: { localChangedAt: 400, lastSync: 1 },
        expect: { local: { 'tavrin.appearance': 'light', 'tavrin.palette': 'miami' }, applied: true, pushed: null, localChangedAt: 500 },
      },
      {
        name: 'remote as old as the local change, different: local is pushed',
        remote: { prefs: { 'tavrin.palette': 'miami' }, changedAt: 400 },
        meta: { localChangedAt: 400, lastSync: 1 },
        expect: { local, applied: false, pushed: { prefs: local, changedAt: 400 }, localChangedAt: 400 },
      },
      {
        name: 'equal: nothing written or pushed',
        remote: { prefs: local, changedAt: 900 },
        meta: { localChangedAt: 400, lastSync: 1 },
        expect: { local, applied: false, pushed: null, localChangedAt: 400 },
      },
      {
        name: 'same values in another order, newer: applied again',
        remote: { prefs: { 'tavrin.palette': 'warm', 'tavrin.appearance': 'dark' }, changedAt: 500 },
        meta: { localChangedAt: 400, lastSync: 1 },
        expect: { local, applied: true, pushed: null, localChangedAt: 500 },
      },
      {
        name: 'same values in another order, older: overwritten by a push',
        remote: { prefs: { 'tavrin.palette': 'warm', 'tavrin.appearance': 'dark' }, changedAt: 300 },
        meta: { localChangedAt: 400, lastSync: 1 },
        expect: { local, applied: false, pushed: { prefs: local, changedAt: 400 }, localChangedAt: 400 },
      },
      {
        name: 'nothing stored yet, no local change recorded: pushed as of now',
        remote: null,
        meta: null,
        expect: { local, applied: false, pushed: { prefs: local, changedAt: NOW }, localChangedAt: NOW },
      },
      {
        name: 'only synced keys with text values are written; the view gets the whole record',
        remote: { prefs: { 'tavrin.palette': 'mac', 'tavrin.zoom': '3', 'tavrin.appearance': 7 }, changedAt: 500 },
        meta: { localChangedAt: 400, lastSync: 1 },
        expect: { local: { 'tavrin.appearance': 'dark', 'tavrin.palette': 'mac' }, applied: true, pushed: null, localChangedAt: 500 },
      },
    ];
    for (const c of cases) {
      service.settings.clear();
      service.requests = [];
      host = makeHost(service);
      const key = otherComputersVault(service);
      if (c.remote) service.settings.set(APP_ID, blob(key, c.remote.prefs, c.remote.changedAt));
      const applied = [];
      const { client, storage, init } = restartedClient({ key, local, meta: c.meta, onApplied: (prefs) => applied.push(prefs) });
      await init();

      assert.deepEqual(Object.fromEntries(KEYS.filter((k) => storage.has(k)).map((k) => [k, storage.get(k)])), c.expect.local, c.name);
      assert.deepEqual(applied, c.expect.applied ? [c.remote.prefs] : [], c.name);
      const puts = service.requests.filter((r) => r.method === 'PUT');
      assert.equal(puts.length, c.expect.pushed ? 1 : 0, c.name);
      if (c.expect.pushed) {
        assert.deepEqual(Object.keys(JSON.parse(puts[0].body).data), ['v', 'vid', 'iv', 'ct'], c.name);
        assert.deepEqual(remoteOf(service, key), c.expect.pushed, c.name);
      }
      assert.deepEqual(JSON.parse(storage.get(META)), { localChangedAt: c.expect.localChangedAt, lastSync: NOW }, c.name);
      assert.deepEqual(
        client.getState(),
        { status: 'signed-in', displayName: 'Mira Halden', lastSync: NOW, vault: 'ready', offline: false },
        c.name,
      );
    }
  });

  test('a vault replaced or removed, an unreadable blob, or a push refused with 409 forget the key and ask again', async () => {
    const ENTER = 'Encrypted sync was reset. Enter your sync passphrase again.';
    const cases = [
      {
        name: 'blob of another vault',
        arrange: (key) => service.settings.set(APP_ID, blob(key, {}, 1, 'vault-b')),
        vault: 'locked',
        message: ENTER,
      },
      {
        name: 'blob of another vault, and no vault any more',
        arrange: (key) => {
          service.settings.set(APP_ID, blob(key, {}, 1, 'vault-b'));
          service.vault = null;
        },
        vault: 'setup',
        message: 'Encrypted sync was reset. Choose a new sync passphrase.',
      },
      {
        name: 'blob that does not decrypt',
        arrange: () => service.settings.set(APP_ID, blob(crypto.randomBytes(32), {}, 1)),
        vault: 'locked',
        message: 'Your synced settings could not be decrypted. Enter your sync passphrase again.',
      },
      { name: 'push refused: the vault was reset', arrange: () => service.resetVault(), vault: 'locked', message: ENTER },
    ];
    for (const c of cases) {
      service.settings.clear();
      host = makeHost(service);
      const key = otherComputersVault(service);
      c.arrange(key);
      const { client, init } = restartedClient({ key, local: { 'tavrin.palette': 'warm' } });
      await init();
      assert.equal(client.getState().vault, c.vault, c.name);
      assert.equal(client.getState().message, c.message, c.name);
      const secret = JSON.parse(host.secrets.get(APP_ID));
      assert.deepEqual(Object.keys(secret), ['refreshToken', 'displayName', 'userId'], c.name);
      await client.syncNow(); // no failure, and no key: it only looks at the vault
    }
  });

  test('a 401 is retried once after renewal; other failures and an unreachable service reach the caller', async () => {
    const key = otherComputersVault(service);
    const { client, init } = restartedClient({ key, local: { 'tavrin.palette': 'warm' } });
    await init();
    service.requests = [];
    service.revokeAccess();
    await client.syncNow();
    assert.deepEqual(
      service.requests.map((r) => `${r.method} ${r.path} ${r.headers.authorization === undefined ? '' : 'auth'}`),
      ['GET /api/settings/tavrin-app auth', 'POST /api/token ', 'GET /api/settings/tavrin-app auth'],
    );

    service.next.settingsStatus = 503;
    await assert.rejects(client.syncNow(), { message: 'Sync failed (503)' });

    await service.stop();
    try {
      await assert.rejects(client.syncNow(), { message: 'Offline' });
      assert.equal(client.getState().offline, true);
      assert.equal(client.getState().vault, 'ready');
    } finally {
      await service.restart();
    }
    await client.syncNow();
    assert.equal(client.getState().offline, false);
  });

  test('a burst of local changes gives one sync after the delay; signed out they are only recorded', async () => {
    const key = otherComputersVault(service);
    let clock = NOW;
    const { client, storage, init } = restartedClient({ key, local: { 'tavrin.palette': 'warm' }, now: () => clock });
    await init();
    service.requests = [];
    for (const palette of ['mac', 'miami', 'matrix']) {
      storage.set('tavrin.palette', palette);
      clock += 300;
      client.notifyLocalChange();
      await new Promise((r) => setTimeout(r, 200));
    }
    assert.equal(JSON.parse(storage.get(META)).localChangedAt, NOW + 900);
    assert.equal(service.requests.length, 0, 'no sync within the delay of the last change');
    await until(() => service.requestsTo('PUT', `/api/settings/${APP_ID}`).length > 0, 'the sync');
    await new Promise((r) => setTimeout(r, LOCAL_CHANGE_DELAY_MS));
    assert.equal(service.requestsTo('GET', `/api/settings/${APP_ID}`).length, 1);
    assert.deepEqual(remoteOf(service, key), { prefs: { 'tavrin.palette': 'matrix' }, changedAt: NOW + 900 });

    await client.signOut();
    service.requests = [];
    clock += 1000;
    client.notifyLocalChange();
    await new Promise((r) => setTimeout(r, LOCAL_CHANGE_DELAY_MS + 200));
    assert.equal(JSON.parse(storage.get(META)).localChangedAt, NOW + 1900);
    assert.equal(service.requests.length, 0);
  });

  test('settings being applied are not reported back as a change; a failing view still ends the applying', async () => {
    const key = otherComputersVault(service);
    service.settings.set(APP_ID, blob(key, { 'tavrin.palette': 'miami' }, 500));
    let client;
    let fail = false;
    const c = restartedClient({
      key,
      local: { 'tavrin.palette': 'warm' },
      meta: { localChangedAt: 400, lastSync: 1 },
      onApplied: () => {
        client.notifyLocalChange(); // what the view's controllers do when a value changes
        if (fail) throw new Error('the view failed');
      },
    });
    client = c.client;
    await c.init();
    assert.deepEqual(JSON.parse(c.storage.get(META)), { localChangedAt: 500, lastSync: NOW });
    await new Promise((r) => setTimeout(r, LOCAL_CHANGE_DELAY_MS + 200));
    assert.equal(service.requestsTo('PUT', `/api/settings/${APP_ID}`).length, 0, 'nothing bounced back');

    fail = true;
    service.settings.set(APP_ID, blob(key, { 'tavrin.palette': 'mac' }, 600));
    await assert.rejects(client.syncNow(), { message: 'the view failed' });
    assert.equal(JSON.parse(c.storage.get(META)).localChangedAt, 500, 'metadata not saved');
    client.notifyLocalChange(); // after the failure, changes count again
    assert.equal(JSON.parse(c.storage.get(META)).localChangedAt, NOW);
  });
});
