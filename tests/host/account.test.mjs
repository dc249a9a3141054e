// Signing in from the real desktop program (its test build, whose account origin is connected to
// a local stand-in over HTTPS with a test authority's certificate) under Xvfb, with a private
// keyring, and a script as the system browser that follows the authorize redirect with curl.
// The user chooses Help > Corvane Account… and presses Return on "Sign in" (twice: the first answer
// carries a state other than the one sent and is refused); after a restart the
// same dialog offers "Sign out", which removes the secret. No token may appear in the program's
// output, the browser's log, or anywhere in the home folder (the web view's storage included).

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';
import { failUnderCI, repo } from '../e2e/browser.mjs';
import { AccountServiceStandIn } from '../account/account_service_standin.mjs';
import { launch, makeHome, skipReason, startDisplay, waitFor, webViewStorage } from './desktop.mjs';
import { keyringTools, startPrivateKeyring } from './private_keyring.mjs';

const run = promisify(execFile);
const testBuild = path.join(repo, 'build', 'native', 'test-host', 'tavrin');
const ORIGIN = JSON.parse(fs.readFileSync(path.join(repo, 'account', 'account_service.json'), 'utf8')).origin;
const SERVICE_HOST = new URL(ORIGIN).hostname;

function accountSkipReason() {
  const desktop = skipReason();
  if (desktop) return desktop;
  if (!fs.existsSync(testBuild)) return failUnderCI(`the test build of the desktop program is missing (${testBuild}): run "make host"`);
  for (const tool of [...keyringTools, '/usr/bin/openssl', '/usr/bin/curl']) {
    if (!fs.existsSync(tool)) return failUnderCI(`${tool} is missing: run scripts/bootstrap`);
  }
  return false;
}

// A test authority and a certificate for the service's name, made fresh for this run.
async function makeCertificates(folder) {
  const file = (name) => path.join(folder, name);
  fs.writeFileSync(file('san.ext'), `subjectAltName=DNS:${SERVICE_HOST}\n`);
  await run('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', file('ca.key'), '-out', file('ca.pem'),
    '-days', '2', '-subj', '/CN=Tavrin test authority']);
  await run('openssl', ['req', '-newkey', 'rsa:2048', '-nodes', '-keyout', file('server.key'), '-out', file('server.csr'),
    '-subj', `/CN=${SERVICE_HOST}`]);
  await run('openssl', ['x509', '-req', '-in', file('server.csr'), '-CA', file('ca.pem'), '-CAkey', file('ca.key'),
    '-CAcreateserial', '-out', file('server.pem'), '-days', '2', '-extfile', file('san.ext')]);
  return { ca: file('ca.pem'), key: fs.readFileSync(file('server.key')), cert: fs.readFileSync(file('server.pem')) };
}

// The system browser, replaced: the desktop's default handler of web addresses in this home is a
// script that logs the address it was given, loads it (the stand-in answers with the redirect to
// the loopback listener) and then loads the redirect, as a browser would.
function installBrowser(home, { ca, port }) {
  const script = path.join(home.home, 'browser.sh');
  const log = path.join(home.home, 'browser.log');
  fs.writeFileSync(script, `#!/bin/sh
printf '%s\\n' "$1" >> '${log}'
next=$(curl -s -o /dev/null -w '%{redirect_url}' --cacert '${ca}' --connect-to '${SERVICE_HOST}:443:127.0.0.1:${port}' "$1")
curl -s -o '${path.join(home.home, 'browser-page.html')}' "$next"
`, { mode: 0o755 });
  const apps = path.join(home.dataHome, 'applications');
  fs.mkdirSync(apps, { recursive: true });
  fs.writeFileSync(path.join(apps, 'test-browser.desktop'), `[Desktop Entry]
Type=Application
Name=Test browser
Exec=${script} %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;
`);
  const config = path.join(home.home, '.config');
  fs.mkdirSync(config, { recursive: true });
  fs.writeFileSync(path.join(config, 'mimeapps.list'), `[Default Applications]
x-scheme-handler/http=test-browser.desktop
x-scheme-handler/https=test-browser.desktop
`);
  return { log, opened: () => (fs.existsSync(log) ? fs.readFileSync(log, 'utf8').split('\n').filter(Boolean) : []) };
}

// Every file below folder, with its bytes.
function* filesUnder(folder) {
  for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
    const full = path.join(folder, entry.name);
    if (entry.isDirectory()) yield* filesUnder(full);
    else if (entry.isFile()) yield [full, fs.readFileSync(full)];
  }
}

describe('signing in from the desktop program', { skip: accountSkipReason() }, () => {
  let screen;
  let home;
  let keyring;
  let service;
  let browser;
  const programs = [];

  before(async () => {
    screen = await startDisplay();
    home = makeHome('tavrin-account-');
    const tls = await makeCertificates(home.home);
    service = await new AccountServiceStandIn({ tls: { key: tls.key, cert: tls.cert } }).start();
    keyring = await startPrivateKeyring(home);
    browser = installBrowser(home, { ca: tls.ca, port: service.port });
    home.env = { ...keyring.env, TAVRIN_TEST_ACCOUNT_ADDRESS: `127.0.0.1:${service.port}`, TAVRIN_TEST_ACCOUNT_CA: tls.ca };
  });
  after(async () => {
    for (const p of programs) await p.kill();
    await keyring?.close();
    await service?.stop();
    await screen?.close();
    home?.remove();
  });

  const start = () => {
    const program = launch(screen.display, home, [], { env: home.env, executable: testBuild });
    programs.push(program);
    return program;
  };
  // Help > Corvane Account… (the Help menu's title is the menu bar's last), and the dialog's
  // action, which has the focus.
  const HELP_MENU = [400, 10];
  async function pressAccountAction(program) {
    await program.openMenu(...HELP_MENU);
    await program.keys('Down', 'Down', 'Return');
    // The dialog's button takes the focus when it opens; give it a moment to be drawn.
    await new Promise((r) => setTimeout(r, 500));
    await program.keys('Return');
  }
  const storedSecret = () => keyring.lookup('com.corvane.account', 'tavrin-app');

  test('sign in through the browser, stay signed in across a restart, sign out', async () => {
    const program = start();
    await program.waitForTitle('Untitled.tavrin — Tavrin');
    // The first attempt comes back with another state than the one sent: refused, no code exchange.
    service.next.tamperState = true;
    await pressAccountAction(program);
    const page = path.join(home.home, 'browser-page.html');
    await waitFor(() => fs.existsSync(page), 'the browser to have been answered by the listener');
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(service.requestsTo('POST', '/api/token').length, 0);
    assert.equal(await storedSecret(), null);
    // The dialog's button is "Sign in" again and keeps the focus: a second attempt goes through.
    await program.keys('Return');

    const secretText = await waitFor(storedSecret, 'the secret in the keyring');
    const secret = JSON.parse(secretText);
    assert.deepEqual(Object.keys(secret), ['refreshToken', 'displayName', 'userId']);
    assert.ok(service.refreshTokens.has(secret.refreshToken));
    assert.equal(secret.displayName, 'Mira Halden');

    // One browser window per attempt, at the service's authorize page, redirecting to its listener.
    const [first, opened] = browser.opened();
    assert.equal(browser.opened().length, 2);
    assert.notEqual(new URL(first).searchParams.get('redirect_uri'), new URL(opened).searchParams.get('redirect_uri'));
    const authorize = new URL(opened);
    assert.equal(`${authorize.origin}${authorize.pathname}`, `${ORIGIN}/app/authorize`);
    assert.match(authorize.searchParams.get('redirect_uri'), /^http:\/\/127\.0\.0\.1:\d+\/callback$/);
    const [exchange] = service.requestsTo('POST', '/api/token');
    assert.equal(exchange.headers.host, SERVICE_HOST);
    assert.equal(exchange.headers['content-type'], 'application/json');
    assert.equal(exchange.headers.cookie, undefined);
    assert.deepEqual(Object.keys(JSON.parse(exchange.body)), ['grant_type', 'code', 'code_verifier', 'redirect_uri', 'app']);
    // The browser was shown the listener's page.
    assert.match(fs.readFileSync(page, 'utf8'), /You can go back to the app\./);

    await program.keys('Escape');
    await program.chooseLastMenuItem(16, 10); // File > Close
    assert.equal((await program.ended()).code, 0);

    // Restarted, it is signed in from the stored secret; the start's sync found no vault, so the
    // dialog asks for a new passphrase (the focus in its first field). Sign out is the third
    // control after it: the second field, Manage account…, Sign out (the disabled button is passed).
    const again = start();
    await again.waitForTitle('Untitled.tavrin — Tavrin');
    await waitFor(() => service.requestsTo('GET', '/api/vault').length > 0, 'the start\'s sync');
    await again.openMenu(...HELP_MENU);
    await again.keys('Down', 'Down', 'Return');
    await new Promise((r) => setTimeout(r, 500));
    await again.keys('Tab', 'Tab', 'Tab', 'Return');
    await waitFor(async () => (await storedSecret()) === null, 'the secret removed by signing out');
    assert.equal(browser.opened().length, 2, 'no further sign-in was started');
    // The start's sync renewed the access token, so the service is told.
    await waitFor(() => service.requestsTo('POST', '/api/logout').length === 1, 'the service told of the sign-out');
    await again.keys('Escape');
    await again.chooseLastMenuItem(16, 10);
    assert.equal((await again.ended()).code, 0);

    // No token, code or secret in anything the runs wrote or printed.
    const written = [...filesUnder(home.home)].filter(([file]) => !file.endsWith('.keyring'));
    const outputs = [['program output', program.output + again.output], ...written.map(([f, bytes]) => [f, bytes.toString('latin1')])];
    for (const value of service.issued) {
      for (const [where, text] of outputs) assert.equal(text.includes(value), false, `${value.split('-')[0]} found in ${where}`);
    }
  });
});

// Two computers of one user: two homes, each with its own data folder, keyring and browser, both
// programs against the one stand-in. The first sets up encrypted sync and changes the palette; the
// second unlocks with the passphrase and picks the palette up. A vault reset on the account page
// makes the second's next push come back with 409: its key is forgotten and the passphrase asked
// for again. The service only ever holds ciphertext.
describe('settings sync between two desktop programs', { skip: accountSkipReason() }, () => {
  const PASSPHRASE = 'four unrelated words here';
  let screen;
  let service;
  let tls;
  let certificates;
  const computers = [];
  const programs = [];

  before(async () => {
    screen = await startDisplay();
    certificates = makeHome('tavrin-sync-ca-');
    tls = await makeCertificates(certificates.home);
    service = await new AccountServiceStandIn({ tls: { key: tls.key, cert: tls.cert } }).start();
  });
  after(async () => {
    for (const p of programs) await p.kill();
    for (const c of computers) {
      await c.keyring?.close();
      c.home.remove();
    }
    await service?.stop();
    await screen?.close();
    certificates?.remove();
  });

  async function computer(name) {
    const home = makeHome(`tavrin-sync-${name}-`);
    const keyring = await startPrivateKeyring(home);
    const browser = installBrowser(home, { ca: tls.ca, port: service.port });
    const env = { ...keyring.env, TAVRIN_TEST_ACCOUNT_ADDRESS: `127.0.0.1:${service.port}`, TAVRIN_TEST_ACCOUNT_CA: tls.ca };
    const c = { home, keyring, browser, env, secret: async () => JSON.parse((await keyring.lookup('com.corvane.account', 'tavrin-app')) ?? 'null') };
    computers.push(c);
    return c;
  }
  function start(c) {
    const program = launch(screen.display, c.home, [], { env: c.env, executable: testBuild });
    programs.push(program);
    return program;
  }
  async function openAccount(program) {
    await program.openMenu(400, 10);
    await program.keys('Down', 'Down', 'Return');
    await new Promise((r) => setTimeout(r, 500));
  }
  // The stored blob, opened with Node's crypto and the key of a computer's keyring.
  function storedSettings(secret) {
    const { iv, ct } = service.settings.get('tavrin-app');
    const bytes = Buffer.from(ct, 'base64url');
    const d = crypto.createDecipheriv('aes-256-gcm', Buffer.from(secret.vaultKey, 'base64url'), Buffer.from(iv, 'base64url'));
    d.setAAD(Buffer.from(`${secret.userId}:tavrin-app`));
    d.setAuthTag(bytes.subarray(-16));
    return JSON.parse(Buffer.concat([d.update(bytes.subarray(0, -16)), d.final()]).toString('utf8'));
  }
  const quit = async (program) => {
    await program.keys('Escape');
    await program.chooseLastMenuItem(16, 10); // File > Close
    assert.equal((await program.ended()).code, 0);
  };

  test('set up on one, change the palette, unlock on the other and get it; a reset vault asks again', async () => {
    const one = await computer('one');
    const first = start(one);
    await first.waitForTitle('Untitled.tavrin — Tavrin');
    await openAccount(first);
    await first.keys('Return'); // Sign in with a passkey…
    await waitFor(async () => (await one.secret()) !== null, 'the first sign-in');
    await waitFor(() => service.requestsTo('GET', '/api/vault').length > 0, 'the sign-in\'s sync');
    await new Promise((r) => setTimeout(r, 500));
    // The set-up form has the focus in its first field.
    await first.typeIn(await first.window(), PASSPHRASE);
    await first.keys('Tab');
    await first.typeIn(await first.window(), PASSPHRASE);
    await first.keys('Return');
    await waitFor(() => service.settings.has('tavrin-app'), 'the vault set up and the settings pushed');
    const secretOne = await one.secret();
    assert.equal(secretOne.vaultId, service.vault.id);
    await first.keys('Escape');

    // View > Theme: Miami; one sync follows.
    await first.openMenu(103, 10);
    await first.keys(...Array(17).fill('Down'), 'Return');
    await waitFor(() => storedSettings(secretOne).prefs['tavrin.palette'] === 'miami', 'the palette pushed');
    // View > Dark Appearance travels the same way.
    await first.openMenu(103, 10);
    await first.keys(...Array(9).fill('Down'), 'Return');
    await waitFor(() => storedSettings(secretOne).prefs['tavrin.appearance'] === 'dark', 'the appearance pushed');
    assert.doesNotMatch(JSON.stringify(service.settings.get('tavrin-app')), /miami|tavrin\./);
    assert.doesNotMatch(JSON.stringify(service.vault), /unrelated/);
    await quit(first);

    const two = await computer('two');
    const second = start(two);
    await second.waitForTitle('Untitled.tavrin — Tavrin');
    await openAccount(second);
    await second.keys('Return');
    await waitFor(async () => (await two.secret()) !== null, 'the second sign-in');
    await new Promise((r) => setTimeout(r, 1000)); // the first sync done
    // The vault exists: the unlock form, one field.
    await second.typeIn(await second.window(), PASSPHRASE);
    await second.keys('Return');
    await waitFor(async () => (await two.secret()).vaultKey === secretOne.vaultKey, 'the same key derived on the second computer');
    await waitFor(() => service.requestsTo('GET', '/api/settings/tavrin-app').length >= 4, 'the unlock\'s sync');
    await new Promise((r) => setTimeout(r, 500));
    await quit(second);
    // The second program applied and kept the first one's palette, and the change time it carries.
    const storage = webViewStorage(two.home);
    assert.equal(await storage.read('tavrin.palette'), 'miami');
    assert.equal(await storage.read('tavrin.appearance'), 'dark');
    assert.equal(JSON.parse(await storage.read('corvane.account.tavrin-app')).localChangedAt, storedSettings(secretOne).changedAt);

    // The account page resets encrypted sync; a change on the second is then refused with 409.
    const again = start(two);
    await again.waitForTitle('Untitled.tavrin — Tavrin');
    service.resetVault();
    await again.openMenu(103, 10);
    await again.keys(...Array(16).fill('Down'), 'Return'); // Theme: Matrix
    await waitFor(async () => (await two.secret()).vaultKey === undefined, 'the key forgotten after the refused push');
    assert.equal(storedSettings(secretOne).prefs['tavrin.palette'], 'miami', 'the refused push stored nothing');
    await quit(again);
  });
});
