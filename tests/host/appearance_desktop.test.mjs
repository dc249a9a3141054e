// The desktop program's appearance on a private X display: the first-run tips at the first start
// and not at the next, and the desktop's light or dark preference (the settings portal's
// color-scheme, here a stand-in on a private session bus) reaching the page's
// "(prefers-color-scheme: dark)" while the appearance is "system", live.

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';
import { failUnderCI } from '../ci.mjs';
import { launch, makeHome, pixelAt, skipReason, startDisplay, waitFor } from './desktop.mjs';
import { startSessionBus } from './session_bus.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const PYTHON = '/usr/bin/python3';
const UNTITLED = 'Untitled.tavrin — Tavrin';

// A spot of the title bar clear of its controls, and its colour in the default palette.
const TITLE_BAR_SPOT = [600, 50];
const CHROME = {
  light: { r: 0xf4, g: 0xf6, b: 0xf8 },
  dark: { r: 0x0b, g: 0x15, b: 0x24 },
  'miami dark': { r: 0x12, g: 0x08, b: 0x18 },
};
const near = (a, b) => Math.abs(a.r - b.r) <= 3 && Math.abs(a.g - b.g) <= 3 && Math.abs(a.b - b.b) <= 3;

function missingPortalParts() {
  if (!fs.existsSync('/usr/bin/dbus-daemon')) return '/usr/bin/dbus-daemon is missing: run scripts/bootstrap';
  if (!fs.existsSync('/usr/lib/python3/dist-packages/gi')) return "GLib's Python bindings (python3-gi) are missing: run scripts/bootstrap";
  return false;
}

// The stand-in settings portal on the bus, starting with a colour scheme (0 none, 1 dark, 2 light).
async function startPortal(address, scheme) {
  const portal = spawn(PYTHON, [path.join(here, 'settings_portal.py'), String(scheme)], {
    env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: address },
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  let said = '';
  portal.stdout.on('data', (d) => (said += d));
  await waitFor(() => said.includes('ready'), 'the stand-in portal');
  return {
    set: (value) => portal.stdin.write(`${value}\n`),
    close: () => portal.kill('SIGTERM'),
  };
}

describe('the desktop program’s appearance', { skip: skipReason() || failUnderCI(missingPortalParts()) }, () => {
  let screen;
  const stops = [];
  const homes = [];
  const programs = [];

  before(async () => {
    screen = await startDisplay();
  });
  after(async () => {
    for (const p of programs) await p.kill();
    for (const stop of stops) stop();
    await screen?.close();
    for (const h of homes) h.remove();
  });

  const titleBar = () => pixelAt(screen.display, ...TITLE_BAR_SPOT);
  async function waitForChrome(theme) {
    await waitFor(async () => near(await titleBar(), CHROME[theme]), `the ${theme} title bar`);
  }

  test('the tips greet the first start; closed once, they do not come back at the next', async () => {
    const home = makeHome();
    homes.push(home);
    const first = launch(screen.display, home, [], { tips: 'keep' });
    programs.push(first);
    await first.waitForTitle(UNTITLED);
    await first.passTips();
    await first.chooseLastMenuItem(16, 10); // File > Close
    assert.equal((await first.ended()).code, 0);

    const second = launch(screen.display, home, [], { tips: 'keep' });
    programs.push(second);
    await second.waitForTitle(UNTITLED);
    // The tips would be drawn with the first paint of the editor, dimming the title bar with it.
    await waitForChrome('light');
    assert.equal(await second.dimmed(), false);
  });

  // A View menu item by keyboard: Down n times (separators are skipped), then Return.
  async function chooseViewMenuItem(program, downs) {
    await program.openMenu(103, 10);
    await program.keys(...Array(downs).fill('Down'), 'Return');
  }

  test('the View menu sets appearance and palette in the page, and the next start keeps them', async () => {
    const home = makeHome();
    homes.push(home);
    const first = launch(screen.display, home, []);
    programs.push(first);
    await first.waitForTitle(UNTITLED);
    await waitForChrome('light');
    await chooseViewMenuItem(first, 9); // Dark Appearance
    await waitForChrome('dark');
    await chooseViewMenuItem(first, 17); // Theme: Miami
    await waitForChrome('miami dark');
    await first.chooseLastMenuItem(16, 10); // File > Close
    assert.equal((await first.ended()).code, 0);

    const second = launch(screen.display, home, []);
    programs.push(second);
    await second.waitForTitle(UNTITLED);
    await waitForChrome('miami dark');
  });

  // The user's browser is a stand-in registered for https addresses in the home's own desktop
  // settings: it writes the address it was given into a file.
  function homeWithBrowser() {
    const home = makeHome();
    homes.push(home);
    const opened = path.join(home.home, 'opened.txt');
    const applications = path.join(home.dataHome, 'applications');
    fs.mkdirSync(applications, { recursive: true });
    fs.writeFileSync(path.join(applications, 'test-browser.desktop'),
      `[Desktop Entry]\nType=Application\nName=Test browser\nExec=/bin/sh -c 'printf %s "$1" > ${JSON.stringify(opened)}' sh %u\n` +
      'MimeType=x-scheme-handler/http;x-scheme-handler/https;\n');
    const config = path.join(home.home, '.config');
    fs.mkdirSync(config, { recursive: true });
    fs.writeFileSync(path.join(config, 'mimeapps.list'),
      '[Default Applications]\nx-scheme-handler/https=test-browser.desktop\nx-scheme-handler/http=test-browser.desktop\n');
    return { home, opened };
  }

  test("Help > About's link opens the maker's site in the user's browser; Escape closes About", async () => {
    const { home, opened } = homeWithBrowser();
    const program = launch(screen.display, home, []);
    programs.push(program);
    await program.waitForTitle(UNTITLED);
    await program.chooseLastMenuItem(401, 10); // Help > About Tavrin
    await waitFor(() => program.dimmed(), 'the About dialog');
    // "Close" has the focus; the link button comes just before it.
    await program.keys('shift+Tab', 'Return');
    await waitFor(() => fs.existsSync(opened) && fs.readFileSync(opened, 'utf8'), 'the browser to be asked');
    assert.equal(fs.readFileSync(opened, 'utf8'), 'https://www.example.com/');
    await program.keys('Escape');
    await waitFor(async () => !(await program.dimmed()), 'About to close');
  });

  test('with "system" the editor follows the desktop’s dark preference as it changes', async () => {
    const bus = await startSessionBus();
    stops.push(bus.close);
    const portal = await startPortal(bus.address, 1);
    stops.push(portal.close);
    const home = makeHome();
    homes.push(home);
    const program = launch(screen.display, home, [], { env: { DBUS_SESSION_BUS_ADDRESS: bus.address }, tips: 'keep' });
    programs.push(program);
    await program.waitForTitle(UNTITLED);
    await program.passTips();
    await waitForChrome('dark');
    for (const [scheme, theme] of [[2, 'light'], [1, 'dark'], [0, 'light']]) {
      portal.set(scheme);
      await waitForChrome(theme);
    }
  });
});
