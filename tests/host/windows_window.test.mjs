// The Windows desktop program under wine on a private X display, as far as wine takes it: the
// main window opens at its size with the menu from the menu table; without the WebView2 runtime
// (wine has none) it says so in the window instead of showing the page; the window's close goes
// through the exit guard and ends the program cleanly. The system's own file dialogs open with
// their titles and answer (tavrin_tests.exe's WindowsDialogOnScreen tests, which need a screen).

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { failUnderCI } from '../ci.mjs';
import { repo } from '../e2e/browser.mjs';
import { startDisplay, waitFor, grabScreen } from './desktop.mjs';

const bin = path.join(repo, 'build', 'windows', 'bin');
const program = path.join(bin, 'tavrin.exe');
const unitTests = path.join(bin, 'tavrin_tests.exe');
const wineRun = path.join(repo, 'scripts', 'wine-run');
const hasWine = spawnSync('sh', ['-c', 'command -v wine'], { encoding: 'utf8' }).status === 0;
const missing = failUnderCI(
  !fs.existsSync(program) || !fs.existsSync(unitTests)
    ? `the Windows programs are missing (${bin}): run "make windows" first`
    : !hasWine
      ? 'wine is missing: run scripts/bootstrap'
      : !fs.existsSync('/usr/bin/Xvfb') || !fs.existsSync('/usr/bin/xdotool')
        ? 'Xvfb or xdotool is missing: run scripts/bootstrap'
        : false,
);

let screen;
before(async () => {
  if (!missing) screen = await startDisplay();
});
after(async () => screen?.close());

function xdotool(...args) {
  const r = spawnSync('xdotool', args, { encoding: 'utf8', env: { ...process.env, DISPLAY: screen.display } });
  return r.status === 0 ? r.stdout.trim() : '';
}

// The program under wine, its exit awaited as a promise. Wine's trace of window creation gives
// the size the program asked for: wine keeps windows inside the screen it believes it has, which
// under Xvfb can be smaller than the display.
function startProgram(cwd) {
  const child = spawn(wineRun, [program], {
    cwd,
    env: { ...process.env, DISPLAY: screen.display, WINEDEBUG: 'trace+win' },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  const created = [];
  let pending = '';
  child.stderr.on('data', (d) => {
    const lines = (pending + d).split('\n');
    pending = lines.pop();
    created.push(...lines.filter((line) => line.includes('WIN_CreateWindowEx') && line.includes('TavrinMainWindow')));
  });
  const ended = new Promise((resolve) => child.on('exit', (code) => resolve({ code })));
  return { child, ended, created };
}

test('the main window opens with its menu, says the web view is missing, and closes through the guard', { skip: missing, timeout: 120_000 }, async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tavrin-windows-window-'));
  const { child, ended, created } = startProgram(folder);
  try {
    const id = await waitFor(() => xdotool('search', '--onlyvisible', '--name', '^Tavrin$').split('\n')[0], 'the Tavrin window', 60_000);
    const geometry = Object.fromEntries(
      xdotool('getwindowgeometry', '--shell', id)
        .split('\n')
        .map((line) => line.split('=')),
    );
    // Asked for 1280 × 860 inside, at 96 dots an inch: the frame adds a few pixels across and the
    // title and menu bars some tens down.
    // The trace arrives on the program's error stream, read between polls.
    await waitFor(() => created.length > 0, "wine's trace of the main window's creation", 10_000);
    assert.equal(created.length, 1, 'one main window');
    const [, width, height] = created[0].match(/ (\d+)x(\d+) parent=/).map(Number);
    assert.ok(width > 1280 && width < 1320, `asked for an outer width of ${width}`);
    assert.ok(height > 860 + 20 && height < 860 + 120, `asked for an outer height of ${height}`);
    assert.ok(Number(geometry.WIDTH) >= 900 && Number(geometry.HEIGHT) >= 600, `shown at ${geometry.WIDTH}×${geometry.HEIGHT}`);

    // The window is painted: the menu bar across the top and the message below it are dark on
    // light, so the window's area holds both light and dark pixels.
    const picture = await grabScreen(screen.display);
    const left = Number(geometry.X);
    const top = Number(geometry.Y);
    let dark = 0;
    let light = 0;
    for (let y = top; y < top + 400; y += 2) {
      for (let x = left; x < left + Number(geometry.WIDTH); x += 2) {
        const { r, g, b } = picture.pixel(x, y);
        if (r + g + b < 150) dark++;
        else if (r + g + b > 600) light++;
      }
    }
    assert.ok(dark > 50 && light > 10_000, `dark ${dark}, light ${light}`);

    // Nothing in the page listens, so the close is not held: the window goes and the program
    // ends with code 0.
    xdotool('key', '--window', id, 'alt+F4');
    const { code } = await ended;
    assert.equal(code, 0);
  } finally {
    if (child.exitCode === null) child.kill('SIGKILL');
    // A wine service started along with the program could hold the stream open after it ended.
    child.stderr.destroy();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

test('the system file dialogs open with their titles and answer', { skip: missing, timeout: 120_000 }, () => {
  const r = spawnSync(wineRun, [unitTests, '--gtest_filter=WindowsDialogOnScreen.*'], {
    encoding: 'utf8',
    env: { ...process.env, DISPLAY: screen.display },
    timeout: 110_000,
  });
  assert.equal(r.status, 0, r.stdout + r.stderr);
  assert.match(r.stdout, /\[ {2}PASSED {2}\] 2 tests/);
});
