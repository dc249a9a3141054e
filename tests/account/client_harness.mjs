// The account client as the page bundles it, and the host around it in the account tests: an
// in-memory host that answers the secret and listener commands and emits qv-account-callback the
// way the host listener does, from the redirect the stand-in really sent.

import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildSync } from 'esbuild';
const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const bundled = buildSync({
  entryPoints: [path.join(repo, 'account', 'account_client.ts')],
  bundle: true,
  format: 'esm',
  platform: 'neutral',
  write: false,
}).outputFiles[0].text;
export const { AccountClient, BUILT_IN_ORIGIN, LOCAL_CHANGE_DELAY_MS } = await import(
  `data:text/javascript;base64,${Buffer.from(bundled).toString('base64')}`
);

export const APP_ID = 'tavrin-app';

// The host as the page sees it: secret commands over a map, listener ports, the callback event,
// and the opener, which hands the address to the browser below.
export function makeHost(service) {
  const host = {
    secrets: new Map(),
    calls: [],
    opened: [],
    listeners: [],
    nextPort: 41000,
    failDelete: false,
    browser: 'follow', // 'follow' | 'wait' (nobody completes the sign-in)
    async invoke(command, args = {}) {
      host.calls.push(command);
      switch (command) {
        case 'qv_account_get_secret':
          return host.secrets.get(args.appId) ?? null;
        case 'qv_account_set_secret':
          host.secrets.set(args.appId, args.value);
          return null;
        case 'qv_account_delete_secret':
          if (host.failDelete) throw 'the credential store failed';
          host.secrets.delete(args.appId);
          return null;
        case 'qv_account_listen':
          return host.nextPort++;
        case 'qv_account_device_name':
          if (host.noDeviceName) throw 'no name';
          return 'studio pc';
        default:
          throw `unknown command ${command}`;
      }
    },
    listen(event, handler) {
      const entry = { event, handler };
      host.listeners.push(entry);
      return () => host.listeners.splice(host.listeners.indexOf(entry), 1);
    },
    emit(payload) {
      for (const l of [...host.listeners]) if (l.event === 'qv-account-callback') l.handler(payload);
    },
    // The browser: loads the authorize page, and the host listener reports the redirect's
    // parameters under its port.
    async openUrl(url) {
      host.opened.push(url);
      if (host.browser !== 'follow') return;
      const answer = await fetch(url, { redirect: 'manual' });
      const back = new URL(answer.headers.get('location'));
      const payload = { port: Number(back.port) };
      for (const name of ['code', 'state', 'error']) if (back.searchParams.has(name)) payload[name] = back.searchParams.get(name);
      setTimeout(() => host.emit(payload), 0);
    },
  };
  return host;
}

export function makeClient(service, host, { now, storage = new Map(), keys = [], onApplied } = {}) {
  const client = new AccountClient();
  const states = [];
  client.subscribe((s) => states.push(s));
  const deps = {
    invoke: (c, a) => host.invoke(c, a),
    listen: (e, h) => host.listen(e, h),
    openUrl: (u) => host.openUrl(u),
    fetch: async (url, init) => {
      const r = await fetch(url, { method: init.method, headers: init.headers, body: init.body });
      return { status: r.status, body: await r.text() };
    },
    storage: { getItem: (k) => storage.get(k) ?? null, setItem: (k, v) => storage.set(k, v) },
    now,
  };
  return { client, states, deps, storage, init: () => client.init({ appId: APP_ID, keys, onApplied, origin: service.origin }, deps) };
}

// Resolves once the condition holds; for work the client starts without handing back a promise.
export async function until(condition, what = 'the condition') {
  for (let i = 0; i < 500; i++) {
    if (condition()) return;
    await new Promise((r) => setTimeout(r, 10));
  }
  throw new Error(`${what} did not come about`);
}
