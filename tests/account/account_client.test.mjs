// The account client (account/account_client.ts, bundled as the page bundles it) against the
// account-service stand-in over real HTTP on 127.0.0.1. The host's part is played by a small
// in-memory host that answers the same commands and emits qv-account-callback the way the
// listener does, from the redirect the stand-in really sent; the browser follows the authorize
// address with fetch.

import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, test } from 'node:test';
import { AccountServiceStandIn } from './account_service_standin.mjs';
import { APP_ID, BUILT_IN_ORIGIN, makeClient, makeHost, until } from './client_harness.mjs';

const SIGNED_OUT_ELSEWHERE = 'This app was signed out from your Corvane account.';
const settle = () => new Promise((r) => setTimeout(r, 0));

describe('the account client against the stand-in service', () => {
  let service;
  let host;
  before(async () => {
    service = await new AccountServiceStandIn().start();
  });
  after(() => service.stop());
  beforeEach(() => {
    service.clear();
    host = makeHost(service);
  });

  async function signedInClient(options) {
    const c = makeClient(service, host, options);
    await c.init();
    await c.client.signIn();
    await until(() => c.client.getState().vault !== undefined); // the sign-in's own sync
    service.requests = [];
    return c;
  }

  test('the built-in origin is HTTPS on a reserved name; only a test entry overrides it', () => {
    assert.match(BUILT_IN_ORIGIN, /^https:\/\/[a-z.]+\.example$/);
  });

  test('signing in: the authorize address, the code exchange, the stored secret and the published states', async () => {
    const { client, states, init } = makeClient(service, host);
    await init();
    await client.signIn();

    assert.equal(host.opened.length, 1);
    const authorize = new URL(host.opened[0]);
    assert.equal(authorize.origin + authorize.pathname, `${service.origin}/app/authorize`);
    const query = [...authorize.searchParams];
    assert.deepEqual(
      query.map(([k]) => k),
      ['app', 'redirect_uri', 'state', 'code_challenge', 'code_challenge_method', 'device'],
    );
    const q = Object.fromEntries(query);
    assert.equal(q.app, APP_ID);
    assert.equal(q.redirect_uri, 'http://127.0.0.1:41000/callback');
    assert.match(q.state, /^[A-Za-z0-9_-]{22}$/);
    assert.match(q.code_challenge, /^[A-Za-z0-9_-]{43}$/);
    assert.equal(q.code_challenge_method, 'S256');
    assert.equal(q.device, 'studio pc');
    assert.match(host.opened[0], /device=studio\+pc$/); // form encoding

    const [exchange] = service.requestsTo('POST', '/api/token');
    const form = JSON.parse(exchange.body);
    assert.deepEqual(Object.keys(form), ['grant_type', 'code', 'code_verifier', 'redirect_uri', 'app']);
    assert.equal(form.grant_type, 'authorization_code');
    assert.match(form.code_verifier, /^[A-Za-z0-9_-]{64}$/);
    assert.equal(form.redirect_uri, q.redirect_uri);
    assert.equal(exchange.headers['content-type'], 'application/json');
    assert.equal(exchange.headers.authorization, undefined);

    // The stand-in accepted the verifier against the challenge (S256), so a refresh token exists.
    const [refresh] = service.refreshTokens;
    assert.equal(host.secrets.get(APP_ID), JSON.stringify({ refreshToken: refresh, displayName: 'Mira Halden', userId: 'u-42' }));
    assert.deepEqual(
      states.map((s) => s.status),
      ['signed-out', 'signing-in', 'signed-in'],
    );
    assert.deepEqual(client.getState(), { status: 'signed-in', displayName: 'Mira Halden' });
    assert.ok(Object.isFrozen(client.getState()));
    // The access token is held in memory: the next request needs no renewal.
    await client.accessToken();
    assert.equal(service.requestsTo('POST', '/api/token').length, 1);
  });

  test('two quick sign-ins open one browser window; each attempt gets fresh secrets', async () => {
    const { client, init } = makeClient(service, host);
    await init();
    await Promise.all([client.signIn(), client.signIn()]);
    assert.equal(host.opened.length, 1);
    await client.signOut();
    await client.signIn();
    const [a, b] = host.opened.map((u) => new URL(u).searchParams);
    assert.notEqual(a.get('state'), b.get('state'));
    assert.notEqual(a.get('code_challenge'), b.get('code_challenge'));
    assert.notEqual(a.get('redirect_uri'), b.get('redirect_uri'));
  });

  test('a refusal, a mismatched state, the listener time-out and a failed exchange end the attempt', async () => {
    const cases = [
      {
        name: 'refused in the browser',
        arrange: () => (service.next.authorizeError = 'access_denied'),
        message: undefined,
        reason: 'cancelled',
      },
      {
        name: 'another state',
        arrange: () => (service.next.tamperState = true),
        message: 'The sign-in response did not match. Try again.',
      },
      { name: 'the exchange refused', arrange: () => (service.next.tokenStatus = 400), message: 'invalid_grant', exchanged: 1 },
      { name: 'the exchange failing', arrange: () => (service.next.tokenStatus = 503), message: 'Request failed (503)', exchanged: 1 },
    ];
    for (const c of cases) {
      service.requests = [];
      host = makeHost(service);
      const { client, init } = makeClient(service, host);
      await init();
      c.arrange();
      await assert.rejects(client.signIn(), { message: c.reason ?? c.message }, c.name);
      assert.deepEqual(client.getState(), c.message ? { status: 'signed-out', message: c.message } : { status: 'signed-out' }, c.name);
      assert.equal(service.requestsTo('POST', '/api/token').length, c.exchanged ?? 0, c.name);
      assert.equal(host.secrets.size, 0, c.name);
      assert.equal(host.listeners.length, 0, `${c.name}: the event is no longer listened to`);
    }

    // The host listener's deadline.
    host = makeHost(service);
    host.browser = 'wait';
    const { client, init } = makeClient(service, host);
    await init();
    const attempt = client.signIn();
    await settle();
    await settle();
    host.emit({ port: 41000 - 1, code: 'from-an-older-attempt', state: 'x' }); // not this attempt's port
    host.emit({ port: 41000, error: 'timeout' });
    await assert.rejects(attempt, { message: 'timeout' });
    assert.deepEqual(client.getState(), { status: 'signed-out', message: 'timeout' });
  });

  test('cancel restores the state without a message, and a later completion does nothing', async () => {
    host.browser = 'wait';
    const { client, init } = makeClient(service, host);
    await init();
    const attempt = client.signIn();
    await new Promise((r) => setTimeout(r, 20));
    assert.equal(client.getState().status, 'signing-in');
    client.cancel();
    await assert.rejects(attempt, { message: 'cancelled' });
    assert.deepEqual(client.getState(), { status: 'signed-out' });
    host.emit({ port: 41000, code: 'late', state: 'whatever' });
    await settle();
    assert.deepEqual(client.getState(), { status: 'signed-out' });
    assert.equal(service.requestsTo('POST', '/api/token').length, 0);
  });

  test('without a device name the service is told "This computer"', async () => {
    host.noDeviceName = true;
    const { client, init } = makeClient(service, host);
    await init();
    await client.signIn();
    assert.equal(new URL(host.opened[0]).searchParams.get('device'), 'This computer');
  });

  test('a restart restores the sign-in from the stored secret; an unreadable secret leaves it signed out', async () => {
    const first = await signedInClient();
    const stored = host.secrets.get(APP_ID);
    first.storage.set('corvane.account.tavrin-app', JSON.stringify({ localChangedAt: 1, lastSync: 1700000000000 }));

    const again = makeClient(service, host, { storage: first.storage });
    await again.init();
    // The start's sync finds no vault key here and asks the service whether a vault exists.
    assert.deepEqual(again.client.getState(), {
      status: 'signed-in',
      displayName: 'Mira Halden',
      lastSync: 1700000000000,
      vault: 'setup',
      offline: false,
    });
    // After a start there is no access token: its first use renews, and the new refresh token is stored.
    assert.deepEqual(
      service.requests.map((r) => `${r.method} ${r.path}`),
      ['POST /api/token', 'GET /api/vault'],
    );
    assert.notEqual(host.secrets.get(APP_ID), stored);

    for (const text of ['not json', '42', 'null', '{"displayName":"no token"}']) {
      const h = makeHost(service);
      h.secrets.set(APP_ID, text);
      host = h;
      const c = makeClient(service, h);
      await c.init();
      assert.deepEqual(c.client.getState(), { status: 'signed-out' }, text);
    }
  });

  test('renewal is shared by every caller in flight, keeps the secret field order, and rotates the refresh token', async () => {
    host.secrets.set(
      APP_ID,
      JSON.stringify({ refreshToken: 'x', displayName: 'Old Name', userId: 'u-42', vaultKey: 'k'.repeat(43), vaultId: 'v1' }),
    );
    // A refresh token the stand-in knows, as if issued before this start.
    const seeded = service.token('refresh');
    service.refreshTokens.add(seeded);
    host.secrets.set(APP_ID, host.secrets.get(APP_ID).replace('"x"', JSON.stringify(seeded)));
    service.vault = { id: 'v1', salt: 's', kdf: { name: 'PBKDF2-SHA256', iterations: 1 }, check: { iv: '', ct: '' } };
    const { client, init } = makeClient(service, host);
    await init();
    assert.equal(client.getState().vault, 'ready');

    const tokens = await Promise.all([client.accessToken(), client.accessToken(), client.accessToken()]);
    assert.equal(new Set(tokens).size, 1);
    const renewals = service.requestsTo('POST', '/api/token');
    assert.equal(renewals.length, 1);
    assert.deepEqual(JSON.parse(renewals[0].body), { grant_type: 'refresh_token', refresh_token: seeded });
    const secret = JSON.parse(host.secrets.get(APP_ID));
    assert.deepEqual(Object.keys(secret), ['refreshToken', 'displayName', 'userId', 'vaultKey', 'vaultId']);
    assert.equal(secret.displayName, 'Mira Halden');
    assert.ok(service.refreshTokens.has(secret.refreshToken) && !service.refreshTokens.has(seeded));
  });

  test('an access token is renewed 60 seconds before it runs out', async () => {
    let clock = 1_000_000;
    service.accessLifetime = 120;
    const { client } = await signedInClient({ now: () => clock });
    service.accessLifetime = 3600;
    const cases = [
      { left: 61, renews: 0 },
      { left: 59, renews: 1 },
    ];
    for (const c of cases) {
      service.requests = [];
      clock = 1_000_000 + (120 - c.left) * 1000;
      await client.accessToken();
      assert.equal(service.requestsTo('POST', '/api/token').length, c.renews, `${c.left} s left`);
    }
  });

  test('a 401 drops the access token, so the next use renews it', async () => {
    const { client } = await signedInClient();
    const token = await client.accessToken();
    service.revokeAccess();
    const res = await client.call('/api/vault', { method: 'GET', headers: { authorization: `Bearer ${token}` } });
    assert.equal(res.status, 401);
    const fresh = await client.accessToken();
    assert.notEqual(fresh, token);
    assert.equal((await client.call('/api/vault', { method: 'GET', headers: { authorization: `Bearer ${fresh}` } })).status, 200);
    assert.equal(client.getState().status, 'signed-in');
  });

  test('renewal refused with 400 signs out and deletes the secret; 500 or an unreachable service keep the sign-in', async () => {
    let clock = 0;
    const { client } = await signedInClient({ now: () => clock });
    clock = 10 * 3600 * 1000; // the access token has run out

    service.next.tokenStatus = 500;
    await assert.rejects(client.accessToken(), { message: 'Request failed (500)', status: 500 });
    assert.equal(client.getState().status, 'signed-in');

    await service.stop();
    try {
      await assert.rejects(client.accessToken(), { message: 'Offline', offline: true });
      assert.equal(client.getState().status, 'signed-in');
      assert.ok(host.secrets.has(APP_ID));
    } finally {
      await service.restart();
    }

    service.next.tokenStatus = 400;
    await assert.rejects(client.accessToken(), { message: 'invalid_grant', status: 400 });
    assert.deepEqual(client.getState(), { status: 'signed-out', message: SIGNED_OUT_ELSEWHERE });
    assert.equal(host.secrets.has(APP_ID), false);
    await assert.rejects(client.accessToken(), { message: 'Signed out' });
  });

  test('signing out forgets everything here and tells the service with the access token', async () => {
    const { client, storage } = await signedInClient();
    storage.set('corvane.account.tavrin-app', JSON.stringify({ localChangedAt: 5, lastSync: 6 }));
    const token = await client.accessToken();
    await client.signOut();
    assert.deepEqual(client.getState(), { status: 'signed-out' });
    assert.equal(host.secrets.has(APP_ID), false);
    const [logout] = service.requestsTo('POST', '/api/logout');
    assert.equal(logout.headers.authorization, `Bearer ${token}`);
    assert.equal(logout.body, '');
    assert.equal(logout.headers['content-type'], undefined);
    // The sync bookkeeping stays; a later sign-in shows the old last sync.
    await client.signIn();
    assert.equal(client.getState().lastSync, 6);
  });

  test('signing out never fails: not with the service down, nor with the credential store failing', async () => {
    const { client } = await signedInClient();
    await client.accessToken();
    await service.stop();
    try {
      await client.signOut();
      assert.deepEqual(client.getState(), { status: 'signed-out' });
      assert.equal(host.secrets.has(APP_ID), false);
    } finally {
      await service.restart();
    }

    const other = await signedInClient();
    host.failDelete = true;
    await other.client.signOut();
    assert.deepEqual(other.client.getState(), { status: 'signed-out' });
    // Without an access token in memory (just restored), the service is not told.
    host.failDelete = false;
    // (The start's sync cannot reach the service, so none is held.)
    const restored = makeClient(service, host);
    await service.stop();
    try {
      await restored.init();
    } finally {
      await service.restart();
    }
    service.requests = [];
    await restored.client.signOut();
    assert.equal(service.requests.length, 0);
  });

  test('subscribers get the current state at once, then each new record, until they unsubscribe', async () => {
    const { client, init } = makeClient(service, host);
    await init();
    const seen = [];
    const stop = client.subscribe((s) => seen.push(s));
    await client.signIn();
    stop();
    await client.signOut();
    assert.deepEqual(
      seen.map((s) => s.status),
      ['signed-out', 'signing-in', 'signed-in'],
    );
    assert.equal(new Set(seen).size, seen.length); // each a new record
  });
});
