// The account dialog in real Chromium, inside a stand-in of the desktop host (the page only starts
// the account inside the host). The stand-in answers the host commands the account uses: the
// credential store as a map, a listener port, the opener (which follows the authorize address as a
// browser would and reports the redirect as the host's listener does), and the account requests,
// which it sends to the account-service stand-in on 127.0.0.1 as the host's test build does.
// Screenshots of each view, light and dark, go to build/screenshots/account.

import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { repo, skipReason, useSession } from './browser.mjs';
import { AccountServiceStandIn } from '../account/account_service_standin.mjs';

const SHOTS = path.join(repo, 'build', 'screenshots', 'account');
const ORIGIN = JSON.parse(fs.readFileSync(path.join(repo, 'account', 'account_service.json'), 'utf8')).origin;
const PASSPHRASE = 'correct horse battery';

// The page's half of the stand-in host: every command goes to the test through one binding.
function hostInPage() {
  window.webkit = { messageHandlers: { tavrin: { postMessage: (text) => window.standInHost(text) } } };
}

function standInHost(service) {
  const host = { secrets: new Map(), opened: [], browser: 'follow', nextPort: 42000, page: null };
  host.answer = async (text) => {
    const { command, args } = JSON.parse(text);
    const ok = (value = null) => JSON.stringify({ ok: true, value });
    switch (command) {
      case 'qv_account_get_secret':
        return ok(host.secrets.get(args.appId) ?? null);
      case 'qv_account_set_secret':
        host.secrets.set(args.appId, args.value);
        return ok();
      case 'qv_account_delete_secret':
        host.secrets.delete(args.appId);
        return ok();
      case 'qv_account_listen':
        return ok(host.nextPort++);
      case 'qv_account_device_name':
        return ok('test pc');
      case 'qv_account_request': {
        const url = new URL(args.url);
        if (url.origin !== ORIGIN) return JSON.stringify({ ok: false, error: 'not the account service' });
        const headers = {};
        if (args.authorization) headers.authorization = args.authorization;
        if (args.body) headers['content-type'] = 'application/json';
        try {
          const r = await fetch(service.origin + url.pathname + url.search, { method: args.method, headers, body: args.body || undefined });
          return ok({ status: r.status, body: await r.text() });
        } catch {
          return JSON.stringify({ ok: false, error: 'Could not reach the account service.' });
        }
      }
      case 'open_url':
        host.opened.push(args.url);
        if (host.browser === 'follow' && args.url.startsWith(`${ORIGIN}/app/authorize`)) void host.follow(args.url);
        return ok();
      case 'get_recent_files':
        return ok([]);
      default:
        return ok();
    }
  };
  host.follow = async (address) => {
    const url = new URL(address);
    const answer = await fetch(service.origin + url.pathname + url.search, { redirect: 'manual' });
    const back = new URL(answer.headers.get('location'));
    const payload = { port: Number(back.port) };
    for (const name of ['code', 'state', 'error']) if (back.searchParams.has(name)) payload[name] = back.searchParams.get(name);
    await host.page.evaluate((p) => window.__tavrinHostEvent('qv-account-callback', JSON.stringify(p)), payload);
  };
  return host;
}

async function eventually(condition, what) {
  const deadline = Date.now() + 15_000;
  while (!condition()) {
    if (Date.now() > deadline) throw new Error(`${what}: did not happen`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

async function shoot(page, name) {
  fs.mkdirSync(SHOTS, { recursive: true });
  for (const scheme of ['light', 'dark']) {
    await page.emulateMedia({ colorScheme: scheme });
    await page.getByRole('dialog').screenshot({ path: path.join(SHOTS, `${name}-${scheme}.png`) });
  }
  await page.emulateMedia({ colorScheme: 'light' });
}

describe('the account dialog', { skip: skipReason() }, () => {
  const session = useSession();
  let service;
  before(async () => {
    service = await new AccountServiceStandIn().start();
  });
  after(() => service?.stop());

  async function openWithHost(ed) {
    const host = standInHost(service);
    host.page = ed.page;
    await ed.context.exposeBinding('standInHost', (_source, text) => host.answer(text));
    await ed.context.addInitScript(hostInPage);
    await ed.page.reload();
    await ed.page.waitForFunction(() => window.tavrin);
    return host;
  }
  const openDialog = (page) => page.evaluate(() => window.tavrin.runPageCommand('help-account'));
  const dialogText = (page) => page.getByRole('dialog').locator('.qv-account-view').innerText();
  const note = (page) => page.getByRole('dialog').getByRole('status');
  // The note is set when the operation completes, which may be after the view changed.
  const noteReads = (page, text) => page.waitForFunction((t) => document.querySelector('.qv-account-note')?.textContent === t, text);

  it('signed out: its texts; Not now, Escape, the close button and the backdrop close it, a press on the panel does not', () =>
    session.scenario(async (ed) => {
      const { page } = ed;
      await openWithHost(ed);
      await openDialog(page);
      const dialog = page.getByRole('dialog', { name: 'Corvane Account' });
      await dialog.waitFor();
      assert.equal(await dialog.locator('.qv-account-eyebrow').innerText(), 'CORVANE');
      assert.equal(await dialog.getByRole('heading').innerText(), 'Sign in to Corvane');
      assert.equal(
        await dialogText(page),
        'Optional and free. Tavrin works fully without an account. Signing in keeps your theme and color palette in step with your other computers. Your boards never leave this computer.\n\nYou sign in with a passkey (Touch ID, Windows Hello, or your phone). There is no password.\n\nSign in with a passkey…\nNot now',
      );
      assert.equal(await page.evaluate(() => document.activeElement?.textContent), 'Sign in with a passkey…');
      await shoot(page, 'signed-out');

      const closers = [
        ['Not now', () => dialog.getByRole('button', { name: 'Not now' }).click()],
        ['Close', () => dialog.getByRole('button', { name: 'Close' }).click()],
        ['Escape', () => page.keyboard.press('Escape')],
        ['backdrop', () => page.mouse.click(5, 5)],
      ];
      for (const [name, close] of closers) {
        if (!(await dialog.isVisible())) await openDialog(page);
        await dialog.locator('p').first().click(); // a press inside the panel
        assert.ok(await dialog.isVisible(), `${name}: still open after a press on the panel`);
        await close();
        await dialog.waitFor({ state: 'detached' });
      }
    }));

  it('signing in, cancelling, the passphrase set-up and unlock paths, syncing, offline and signing out', () =>
    session.scenario(async (ed) => {
      const { page } = ed;
      const host = await openWithHost(ed);
      service.vault = null;
      service.settings.clear();
      await openDialog(page);
      const dialog = page.getByRole('dialog');
      const button = (name) => dialog.getByRole('button', { name, exact: true });

      // Signing in, and cancelling it: back to the signed-out view with no note.
      host.browser = 'wait';
      await button('Sign in with a passkey…').click();
      await dialog.getByText('Finish signing in with your passkey in the browser window that just opened, then come back here.').waitFor();
      await shoot(page, 'signing-in');
      await button('Cancel').click();
      await button('Sign in with a passkey…').waitFor();
      assert.equal(await note(page).innerText(), '');

      // Signing in for real: the first sync finds no vault, so the set-up form follows.
      host.browser = 'follow';
      await button('Sign in with a passkey…').click();
      const first = dialog.getByRole('textbox', { name: 'Sync passphrase', exact: true });
      await first.waitFor();
      assert.equal(await dialog.getByRole('heading').innerText(), 'Signed in as Mira Halden');
      assert.match(
        await dialogText(page),
        /^Choose a sync passphrase\. Tavrin encrypts your settings on this computer before they are sent, so only your computers can read them\. You'll type it once on each computer\. We can't see it or recover it\.\n/,
      );
      assert.match(await dialogText(page), /At least 8 characters\. A few unrelated words works well\./);
      const second = dialog.getByRole('textbox', { name: 'Type the sync passphrase again' });
      assert.equal(await first.getAttribute('placeholder'), 'Sync passphrase');
      assert.equal(await second.getAttribute('placeholder'), 'Type it again');
      assert.equal(await first.getAttribute('autocomplete'), 'new-password');
      await page.waitForFunction(() => document.activeElement?.getAttribute('aria-label') === 'Sync passphrase');
      await shoot(page, 'setup');

      const turnOn = button('Turn on encrypted sync');
      await first.fill('1234567');
      assert.ok(await turnOn.isDisabled(), '7 characters');
      await first.fill('12345678');
      assert.ok(await turnOn.isEnabled(), '8 characters');
      await second.fill('12345679');
      await first.press('Enter');
      assert.equal(await note(page).innerText(), "The two passphrases don't match.");
      assert.equal(service.requestsTo('PUT', '/api/vault').length, 0);

      await first.fill(PASSPHRASE);
      await second.fill(PASSPHRASE);
      await turnOn.click();
      await button('Sync now').waitFor();
      await noteReads(page, 'Encrypted sync is on.');
      assert.ok(service.vault && service.settings.has('tavrin-app'));
      assert.match(
        await dialogText(page),
        /^Tavrin keeps your theme and color palette in step with your other computers, end-to-end encrypted\. Your boards never leave this computer\.\n\nLast synced [A-Z][a-z]{2} \d+, \d{4}, \d+:\d{2}\s[AP]M\.\n/,
      );
      await shoot(page, 'synced');
      await button('Sync now').click();
      await noteReads(page, 'Settings are up to date.');

      // Offline: the note and the muted line say so.
      await service.stop();
      try {
        await button('Sync now').click();
        await noteReads(page, "You're offline. Settings will sync when you're back online.");
        assert.match(await dialogText(page), /Offline\. Changes will sync when you're back online\./);
      } finally {
        await service.restart();
      }

      // Another computer resets encrypted sync and stores newer settings: the key is forgotten,
      // the passphrase is asked for, and after unlocking the appearance and palette switch.
      service.resetVault();
      service.settings.clear(); // the reset removed the blobs of the old vault
      await button('Sync now').click();
      await dialog.getByText('Enter your sync passphrase to turn on encrypted sync on this computer.', { exact: false }).waitFor();
      await noteReads(page, 'Encrypted sync was reset. Enter your sync passphrase again.');
      assert.match(await dialogText(page), /Forgot it\? Reset encrypted sync on your account page, then choose a new one\./);
      assert.equal(await dialog.getByRole('textbox').count(), 1);
      assert.equal(await first.getAttribute('autocomplete'), 'current-password');
      await shoot(page, 'locked');
      const secret = JSON.parse(host.secrets.get('tavrin-app'));
      const key = crypto.pbkdf2Sync(PASSPHRASE, Buffer.from(service.vault.salt, 'base64url'), 600000, 32, 'sha256');
      const iv = crypto.randomBytes(12);
      const c = crypto.createCipheriv('aes-256-gcm', key, iv);
      c.setAAD(Buffer.from(`${secret.userId}:tavrin-app`));
      const text = JSON.stringify({ prefs: { 'tavrin.appearance': 'dark', 'tavrin.palette': 'miami' }, changedAt: Date.now() });
      const ct = Buffer.concat([c.update(text), c.final(), c.getAuthTag()]);
      service.settings.set('tavrin-app', { v: 1, vid: service.vault.id, iv: iv.toString('base64url'), ct: ct.toString('base64url') });

      await first.fill('not the passphrase');
      await button('Unlock sync').click();
      await noteReads(page, "That passphrase doesn't match. Try again.");
      await first.fill(PASSPHRASE);
      await button('Unlock sync').click();
      await button('Sync now').waitFor();
      assert.equal(await first.count(), 0);
      await page.waitForFunction(
        () => document.documentElement.dataset.palette === 'miami' && document.documentElement.dataset.appearance === 'dark',
      );
      assert.deepEqual(await page.evaluate(() => [localStorage.getItem('tavrin.appearance'), localStorage.getItem('tavrin.palette')]), [
        'dark',
        'miami',
      ]);

      // A palette chosen here is pushed once, after the delay.
      const puts = () => service.requestsTo('PUT', '/api/settings/tavrin-app').length;
      const before = puts();
      await page.evaluate(() => window.tavrin.runPageCommand('view-palette-mac'));
      await page.waitForFunction(() => document.documentElement.dataset.palette === 'mac');
      await eventually(() => puts() > before, 'the push of the change');
      assert.equal(puts(), before + 1);

      // The set-up refused because another computer set up a vault meanwhile.
      service.vault = null;
      service.settings.clear();
      await button('Sync now').click();
      await button('Turn on encrypted sync').waitFor();
      await noteReads(page, 'Encrypted sync was reset. Choose a new sync passphrase.');
      service.vault = {
        id: 'vault-other',
        salt: 'AAAAAAAAAAAAAAAAAAAAAA',
        kdf: { name: 'PBKDF2-SHA256', iterations: 600000 },
        check: { iv: 'AAAAAAAAAAAAAAAA', ct: 'AA' },
      };
      await first.fill(PASSPHRASE);
      await dialog.getByRole('textbox', { name: 'Type the sync passphrase again' }).fill(PASSPHRASE);
      await button('Turn on encrypted sync').click();
      await button('Unlock sync').waitFor();
      await page.waitForFunction(
        () =>
          document.querySelector('.qv-account-note')?.textContent ===
          'Encrypted sync was already set up from another computer. Enter that sync passphrase.',
      );

      // Manage account… opens the service's page through the host's opener.
      await button('Manage account…').click();
      await eventually(() => host.opened.at(-1) === ORIGIN, 'the account page opened');

      await button('Sign out').click();
      await button('Sign in with a passkey…').waitFor();
      assert.equal(host.secrets.size, 0);
    }));
});
