// Signing in from the real desktop program (its test build, whose account origin is connected to
// a local stand-in over HTTPS with a test authority's certificate) under Xvfb, with a private
// keyring, and a script as the system browser that follows the authorize redirect with curl.
// The user chooses Help > Corvane Account… and presses Return on "Sign in" (twice: the first answer
// carries a state other than the one sent and is refused); after a restart the
// same dialog offers "Sign out", which removes the secret. No token may appear in the program's
// output, the browser's log, or anywhere in the home folder (the web view's storage included).

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';
import { failUnderCI, repo } from '../e2e/browser.mjs';
import { AccountServiceStandIn } from '../account/account_service_standin.mjs';
import { launch, makeHome, skipReason, startDisplay, waitFor } from './desktop.mjs';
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
    assert.equal(secret.displayName, 'Ada Lovelace');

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

    // Restarted, it is signed in from the stored secret: the dialog's action is now Sign out.
    const again = start();
    await again.waitForTitle('Untitled.tavrin — Tavrin');
    await pressAccountAction(again);
    await waitFor(async () => (await storedSecret()) === null, 'the secret removed by signing out');
    assert.equal(browser.opened().length, 2, 'no further sign-in was started');
    // No access token was held after the start, so the service is not told.
    assert.equal(service.requestsTo('POST', '/api/logout').length, 0);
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
