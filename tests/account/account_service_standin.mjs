// A stand-in for the Corvane account service on 127.0.0.1, speaking exactly the requests the
// account client sends: the browser's authorize page (answered with the loopback redirect), the
// token exchange and renewal with PKCE S256 and rotating refresh tokens, logout, and the vault
// and the per-app settings blob (one vault for its one user: a PUT of a vault when one exists is
// refused with 409, as is a settings blob that names another vault). It records every request, so tests can check what was sent,
// and can be told to fail the next token request, refuse the next sign-in in the browser, or go
// down. HTTP for the page's test entry; HTTPS (with a test authority's certificate) for the
// desktop program's test build.

import crypto from 'node:crypto';
import http from 'node:http';
import https from 'node:https';

const base64url = (buf) => buf.toString('base64').replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
const s256 = (verifier) => base64url(crypto.createHash('sha256').update(verifier, 'utf8').digest());

export class AccountServiceStandIn {
  constructor({ tls = null, user = { id: 'u-42', displayName: 'Mira Halden' }, accessLifetime = 3600 } = {}) {
    this.tls = tls;
    this.user = user;
    this.accessLifetime = accessLifetime;
    this.requests = [];
    this.codes = new Map(); // code -> the authorize query it was issued for
    this.refreshTokens = new Set();
    this.accessTokens = new Set();
    this.issued = []; // every token handed out, to search logs and storage for
    this.next = {}; // tokenStatus, authorizeError, tamperState
    this.counter = 0;
    this.vault = null; // the stored vault record, as GET returns it
    this.settings = new Map(); // app id -> the stored blob
  }

  // A fresh start for the next test: no requests seen, no planned answers, nothing stored.
  clear() {
    this.requests = [];
    this.next = {};
    this.vault = null;
    this.settings.clear();
  }

  // The user resets encrypted sync on their account page: a new vault id, or none at all.
  resetVault({ remove = false } = {}) {
    this.vault = remove ? null : { ...this.vault, id: `vault-${++this.counter}` };
  }

  token(kind) {
    const value = `${kind}-${++this.counter}-${crypto.randomBytes(12).toString('hex')}`;
    this.issued.push(value);
    return value;
  }

  async start() {
    const handler = (req, res) => this.handle(req, res);
    this.server = this.tls ? https.createServer(this.tls, handler) : http.createServer(handler);
    this.sockets = new Set();
    this.server.on('connection', (s) => {
      this.sockets.add(s);
      s.on('close', () => this.sockets.delete(s));
    });
    await new Promise((resolve) => this.server.listen(0, '127.0.0.1', resolve));
    this.port = this.server.address().port;
    this.origin = `${this.tls ? 'https' : 'http'}://127.0.0.1:${this.port}`;
    return this;
  }

  // Down: the port refuses connections until started again on the same port.
  async stop() {
    for (const s of this.sockets) s.destroy();
    await new Promise((resolve) => this.server.close(resolve));
  }

  async restart() {
    await new Promise((resolve) => this.server.listen(this.port, '127.0.0.1', resolve));
  }

  handle(req, res) {
    let body = '';
    req.setEncoding('utf8');
    req.on('data', (d) => (body += d));
    req.on('end', () => {
      const url = new URL(req.url, 'http://standin');
      const record = {
        method: req.method,
        path: url.pathname,
        query: [...url.searchParams],
        headers: { ...req.headers },
        body,
      };
      this.requests.push(record);
      const route = `${req.method} ${url.pathname}`;
      if (route === 'GET /app/authorize') return this.authorize(url, res);
      if (route === 'POST /api/token') return this.tokenRequest(record, res);
      if (route === 'POST /api/logout') return this.authenticated(record, res, () => this.reply(res, 204));
      if (route === 'GET /api/vault') return this.authenticated(record, res, () => this.reply(res, 200, { vault: this.vault }));
      if (route === 'PUT /api/vault') return this.authenticated(record, res, () => this.putVault(record, res));
      const app = url.pathname.startsWith('/api/settings/') ? decodeURIComponent(url.pathname.slice('/api/settings/'.length)) : null;
      if (app && req.method === 'GET') {
        const failWith = this.next.settingsStatus;
        delete this.next.settingsStatus;
        if (failWith) return this.reply(res, failWith, {});
        return this.authenticated(record, res, () => this.reply(res, 200, { data: this.settings.get(app) ?? null }));
      }
      if (app && req.method === 'PUT') return this.authenticated(record, res, () => this.putSettings(app, record, res));
      this.reply(res, 404, { error: 'not found' });
    });
  }

  putVault(record, res) {
    if (this.vault) return this.reply(res, 409, { error: 'vault exists' });
    const { salt, kdf, check } = JSON.parse(record.body);
    this.vault = { id: `vault-${++this.counter}`, salt, kdf, check };
    this.reply(res, 200, { id: this.vault.id });
  }

  putSettings(app, record, res) {
    const { data } = JSON.parse(record.body);
    if (!this.vault || data?.vid !== this.vault.id) return this.reply(res, 409, { error: 'vault changed' });
    this.settings.set(app, data);
    this.reply(res, 200, {});
  }

  reply(res, status, json) {
    const text = json === undefined ? '' : JSON.stringify(json);
    res.writeHead(status, text ? { 'content-type': 'application/json' } : {});
    res.end(text);
  }

  authorize(url, res) {
    const q = url.searchParams;
    const redirect = new URL(q.get('redirect_uri'));
    if (this.next.authorizeError) {
      redirect.searchParams.set('error', this.next.authorizeError);
      delete this.next.authorizeError;
    } else {
      const code = this.token('code');
      this.codes.set(code, Object.fromEntries(q));
      redirect.searchParams.set('code', code);
    }
    redirect.searchParams.set('state', this.next.tamperState ? 'not-the-state-sent' : q.get('state'));
    delete this.next.tamperState;
    res.writeHead(302, { location: redirect.toString() });
    res.end();
  }

  tokenRequest(record, res) {
    if (this.next.tokenStatus) {
      const status = this.next.tokenStatus;
      delete this.next.tokenStatus;
      return this.reply(res, status, status === 400 ? { error: 'invalid_grant' } : {});
    }
    let form;
    try {
      form = JSON.parse(record.body);
    } catch {
      return this.reply(res, 400, { error: 'invalid_request' });
    }
    if (record.headers['content-type'] !== 'application/json') return this.reply(res, 400, { error: 'invalid_request' });
    if (form.grant_type === 'authorization_code') {
      const issuedFor = this.codes.get(form.code);
      this.codes.delete(form.code); // a code is good once
      if (
        !issuedFor ||
        issuedFor.code_challenge_method !== 'S256' ||
        s256(form.code_verifier ?? '') !== issuedFor.code_challenge ||
        form.redirect_uri !== issuedFor.redirect_uri ||
        form.app !== issuedFor.app
      ) {
        return this.reply(res, 400, { error: 'invalid_grant' });
      }
      return this.reply(res, 200, this.tokens(this.user));
    }
    if (form.grant_type === 'refresh_token') {
      // Rotating: a refresh token is good once.
      if (!this.refreshTokens.delete(form.refresh_token)) return this.reply(res, 400, { error: 'invalid_grant' });
      return this.reply(res, 200, this.tokens({ displayName: this.user.displayName }));
    }
    this.reply(res, 400, { error: 'unsupported_grant_type' });
  }

  tokens(user) {
    const access = this.token('access');
    const refresh = this.token('refresh');
    this.accessTokens.add(access);
    this.refreshTokens.add(refresh);
    return { access_token: access, refresh_token: refresh, expires_in: this.accessLifetime, user };
  }

  authenticated(record, res, then) {
    const token = (record.headers.authorization ?? '').replace(/^Bearer /, '');
    if (!this.accessTokens.has(token)) return this.reply(res, 401, { error: 'unauthorized' });
    then();
  }

  // Ends every access token now (as a service does after a password change).
  revokeAccess() {
    this.accessTokens.clear();
  }

  requestsTo(method, path) {
    return this.requests.filter((r) => r.method === method && r.path === path);
  }
}
