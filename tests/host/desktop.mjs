// What the desktop tests share: a private X display (Xvfb) per test file, the real program
// (build/bin/tavrin) started on it with its own home and data folders, and the user's hands:
// keys and the mouse through xdotool. Everything waits for a condition, never for a fixed time.

import { spawn, execFile } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { diagram, failUnderCI, repo, shape } from '../e2e/browser.mjs';

const run = promisify(execFile);
export const program = path.join(repo, 'build', 'bin', 'tavrin');
export const cli = path.join(repo, 'build', 'bin', 'tavrin-cli');

// Why the desktop suite cannot run here, or false when it can (under CI, a failure instead).
export function skipReason() {
  return failUnderCI(missingDesktopPart());
}

function missingDesktopPart() {
  if (!fs.existsSync(program)) return `the desktop program is missing (${program}): run "make host" first`;
  for (const tool of ['/usr/bin/Xvfb', '/usr/bin/xdotool']) {
    if (!fs.existsSync(tool)) return `${tool} is missing: run scripts/bootstrap`;
  }
  return false;
}

// Polls check() until it gives something truthy; fails with what() after the time is up.
export async function waitFor(check, what, timeoutMs = 30_000) {
  const end = Date.now() + timeoutMs;
  let last;
  for (;;) {
    try {
      last = await check();
      if (last) return last;
    } catch (e) {
      last = e;
    }
    if (Date.now() > end) throw new Error(`timed out waiting for ${what} (last: ${last instanceof Error ? last.message : JSON.stringify(last)})`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// One X server for a test file; the number is the one the server itself picked as free. A larger
// screen than the usual one holds a window drawn at scale factor 2.
export async function startDisplay({ size = '1600x1000' } = {}) {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${size}x24`, '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  let errors = '';
  xvfb.stderr.on('data', (d) => (errors += d));
  const number = await new Promise((resolve, reject) => {
    let text = '';
    xvfb.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) resolve(text.trim());
    });
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended (${code}): ${errors}`)));
  });
  return {
    display: `:${number}`,
    close: () => new Promise((resolve) => {
      if (xvfb.exitCode !== null) return resolve();
      xvfb.on('exit', resolve);
      xvfb.kill('SIGTERM');
    }),
  };
}

// A folder standing in for the user's home, with the data folder inside it.
export function makeHome(prefix = 'tavrin-desktop-') {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  const dataHome = path.join(home, '.local', 'share');
  fs.mkdirSync(dataHome, { recursive: true });
  return {
    home,
    dataHome,
    recentFilesPath: path.join(dataHome, 'com.tavrin.app', 'recent-files.json'),
    // Set once a program in this home has closed the first-run tips.
    tipsSeen: false,
    remove: () => fs.rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 }),
  };
}

export class Program {
  // tips: "pass" closes the first-run tips the first time the window's title is awaited in a home
  // that has not seen them (so scenarios start on the bare editor, as at any later start); "keep"
  // leaves them to the scenario.
  constructor(child, display, home = null, { tips = 'pass' } = {}) {
    this.child = child;
    this.display = display;
    this.home = home;
    this.tips = tips;
    this.output = '';
    child.stdout.on('data', (d) => (this.output += d));
    child.stderr.on('data', (d) => (this.output += d));
    this.exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  }

  get running() {
    return this.child.exitCode === null && this.child.signalCode === null;
  }

  async xdotool(...args) {
    const { stdout } = await run('xdotool', args, { env: { ...process.env, DISPLAY: this.display } });
    return stdout.trim();
  }

  // The visible windows the process owns: the main window, and a menu while one is open.
  async visibleWindows() {
    const found = await this.xdotool('search', '--onlyvisible', '--pid', String(this.child.pid)).catch(() => '');
    return found.split('\n').filter(Boolean);
  }

  // The title of the process's other visible window (a file dialog), once there is one.
  async waitForDialog() {
    const main = await this.window();
    const id = await waitFor(async () => (await this.visibleWindows()).find((w) => w !== main), 'a dialog window');
    return { id, title: await this.xdotool('getwindowname', id) };
  }

  async window() {
    if (!this.windowId) this.windowId = await waitFor(async () => (await this.visibleWindows())[0], 'the main window');
    return this.windowId;
  }

  // Opens the menu whose title is at (x, y) of the menu bar and waits until it is on screen, so
  // the keys that follow go to the menu and not to the page.
  async openMenu(x, y) {
    await this.click(x, y);
    const main = await this.window();
    return waitFor(async () => (await this.visibleWindows()).find((w) => w !== main), 'the menu to open');
  }

  // Opens the menu whose title is at (x, y) and clicks its last item. The pointer, unlike keys,
  // needs no wait for the menu to take the keyboard.
  async chooseLastMenuItem(x, y) {
    const menu = await this.openMenu(x, y);
    const geometry = Object.fromEntries((await this.xdotool('getwindowgeometry', '--shell', menu))
      .split('\n').map((line) => line.split('=')));
    await this.xdotool('mousemove', '--window', menu, '30', String(Number(geometry.HEIGHT) - 12));
    await this.xdotool('click', '1');
  }

  async title() {
    return this.xdotool('getwindowname', await this.window());
  }

  async waitForTitle(expected) {
    const title = await waitFor(async () => (await this.title()) === expected && expected, `the title "${expected}"`);
    if (this.tips === 'pass' && this.home && !this.home.tipsSeen) {
      await this.passTips();
      this.home.tipsSeen = true;
    }
    return title;
  }

  // Whether the backdrop of a dialog dims the window: the canvas below and left of a dialog in the
  // middle turns from near white to grey (a grid line there moves the figure by only about 10).
  async dimmed() {
    const [x, y] = await this.onScreen(...BACKDROP_SPOT);
    const b = brightness(await pixelAt(this.display, x, y));
    return b > 40 && b < 200;
  }

  // The screen position of a point of the main window (a window manager may have moved it).
  async onScreen(x, y) {
    const geometry = Object.fromEntries((await this.xdotool('getwindowgeometry', '--shell', await this.window()))
      .split('\n').map((line) => line.split('=')));
    return [Number(geometry.X) + x, Number(geometry.Y) + y];
  }

  // Waits for the first-run tips and closes them as a user may: with a press beside them.
  async passTips() {
    await waitFor(() => this.dimmed(), 'the first-run tips');
    await this.click(...BACKDROP_SPOT);
    await waitFor(async () => !(await this.dimmed()), 'the tips to close');
  }

  // Keys as the user types them, to the focused main window: "ctrl+s", "Tab", "Return".
  async keys(...keys) {
    await this.keysIn(await this.window(), ...keys);
  }

  // Keys to one of the program's windows (a dialog has to be given the focus: there is no window
  // manager on the test display to do it).
  async keysIn(id, ...keys) {
    // Focusing a window that has the focus already makes it lose and regain it, and the page
    // may then miss the next key; so only when it lacks the focus.
    if ((await this.xdotool('getwindowfocus').catch(() => '')) !== id) await this.xdotool('windowfocus', '--sync', id);
    for (const key of keys) await this.xdotool('key', '--clearmodifiers', key);
  }

  // Text typed into the window's focused field.
  async typeIn(id, text) {
    await this.keysIn(id);
    await this.xdotool('type', '--delay', '5', text);
  }

  // A press of the left button at (x, y) inside the main window.
  async click(x, y) {
    const id = await this.window();
    await this.xdotool('mousemove', '--window', id, String(x), String(y));
    await this.xdotool('click', '1');
  }

  // Waits for the end of the program; its code, or a failure with what it printed.
  async ended(timeoutMs = 30_000) {
    let timer;
    const timeout = new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`the program did not end; it printed:\n${this.output}`)), timeoutMs);
    });
    try {
      return await Promise.race([this.exited, timeout]);
    } finally {
      clearTimeout(timer);
    }
  }

  // Ends the program and the web view's processes it started (one process group).
  async kill() {
    const wasRunning = this.running;
    try {
      process.kill(-this.child.pid, 'SIGKILL');
    } catch {
      // the group has gone already
    }
    if (wasRunning) await this.exited;
  }
}

// A spot of the canvas, below and left of a dialog in the middle of the window.
export const BACKDROP_SPOT = [400, 700];

// Starts the real program on the display with the given arguments, in cwd, with home's folders.
// The first-run tips are closed on the way (see Program) unless { tips: 'keep' }; `env` adds to
// or replaces variables of the environment (a session bus, say); `executable` runs another build
// of the program (the update tests' test build) instead of build/bin/tavrin.
export function launch(display, home, args = [], { cwd = home.home, tips = 'pass', env: extraEnv = {}, executable = program } = {}) {
  const env = {
    ...process.env,
    DISPLAY: display,
    HOME: home.home,
    XDG_DATA_HOME: home.dataHome,
    XDG_CONFIG_HOME: path.join(home.home, '.config'),
    XDG_CACHE_HOME: path.join(home.home, '.cache'),
    // No accessibility bus in a test session; GTK would only warn about it.
    NO_AT_BRIDGE: '1',
    ...extraEnv,
  };
  const child = spawn(executable, args, { cwd, env, stdio: ['ignore', 'pipe', 'pipe'], detached: true });
  return new Program(child, display, home, { tips });
}

// The document inside a diagram file, read by the command-line tool.
export async function readDocument(file) {
  const { stdout } = await run(cli, ['normalize', file], { maxBuffer: 64 << 20 });
  return JSON.parse(stdout);
}

export function shapesOf(doc) {
  return doc.pages.flatMap((p) => p.layers.flatMap((l) => l.objects.filter((o) => o.type === 'shape')));
}

// A small diagram file's text: one page, one layer, one rectangle.
export function oneShapeDiagram(text = 'Start') {
  return JSON.stringify(diagram([[shape('s_1', 100, 100, 160, 80, { text })]]));
}

// The screen as the user sees it: the display's own picture (xwd) read from its header and pixel
// rows (24-bit colour in 24 or 32 bits a pixel, the server's byte order); pixel(x, y) gives the
// colour there.
export async function grabScreen(display) {
  const { stdout } = await run('xwd', ['-root', '-silent'], {
    env: { ...process.env, DISPLAY: display }, encoding: 'buffer', maxBuffer: 64 << 20,
  });
  const field = (i) => stdout.readUInt32BE(i * 4);
  const headerSize = field(0);
  const byteOrder = field(7); // 0: least significant byte first
  const bitsPerPixel = field(11);
  const bytesPerLine = field(12);
  const colours = field(19);
  if (bitsPerPixel !== 32 && bitsPerPixel !== 24) throw new Error(`unexpected xwd picture: ${bitsPerPixel} bits a pixel`);
  const bytes = bitsPerPixel / 8;
  return {
    pixel(x, y) {
      const at = headerSize + colours * 12 + y * bytesPerLine + x * bytes;
      const value = byteOrder === 0 ? stdout.readUIntLE(at, bytes) : stdout.readUIntBE(at, bytes);
      return { r: (value >> 16) & 255, g: (value >> 8) & 255, b: value & 255 };
    },
  };
}

// The colour of the screen at (x, y).
export async function pixelAt(display, x, y) {
  return (await grabScreen(display)).pixel(x, y);
}

// Whether the title bar shows the unsaved mark: the accent-coloured dot after the document's
// name (light appearance), somewhere in the title bar's left part below the menu bar. A key sent
// with xdotool has reached the page's document once this shows, which the window title does not.
export async function unsavedMarkShown(display) {
  const screen = await grabScreen(display);
  const accent = { r: 0x9a, g: 0x4a, b: 0x0c };
  for (let y = 30; y < 75; y++) {
    for (let x = 80; x < 500; x++) {
      const p = screen.pixel(x, y);
      if (Math.abs(p.r - accent.r) < 40 && Math.abs(p.g - accent.g) < 40 && Math.abs(p.b - accent.b) < 40) return true;
    }
  }
  return false;
}

export const brightness = ({ r, g, b }) => (r + g + b) / 3;

// A window manager on the display, for tests where frames and placement matter: X11 gives a window
// its frame and its place only through one. Openbox reparents each window into a frame with a
// title bar and honours the position a program asks for. Ended with the returned function.
export async function startWindowManager(display) {
  // A home of its own for the log and settings it keeps, removed with it.
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'tavrin-wm-'));
  const wm = spawn('openbox', ['--sm-disable', '--replace'], {
    env: { ...process.env, DISPLAY: display, HOME: home, XDG_CACHE_HOME: path.join(home, '.cache'), XDG_CONFIG_HOME: path.join(home, '.config') },
    stdio: 'ignore',
  });
  // Running once it has claimed the screen's window-manager selection.
  await waitFor(async () => {
    const { stdout } = await run('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], { env: { ...process.env, DISPLAY: display } });
    return /window id/.test(stdout);
  }, 'the window manager');
  const ended = new Promise((resolve) => {
    if (wm.exitCode !== null) resolve();
    else wm.on('exit', resolve);
  });
  return async () => {
    wm.kill('SIGTERM');
    await ended;
    fs.rmSync(home, { recursive: true, force: true });
  };
}

// The page's local storage as the web view keeps it on disk for the program started with `home`
// (an SQLite file of UTF-16 values), read and written the way a later start reads it.
export function webViewStorage(home) {
  const dir = path.join(home.dataHome, 'com.tavrin.app', 'webview', 'localstorage');
  const file = path.join(dir, 'tavrin_app_0.localstorage');
  const sql = async (statement) => (await run('sqlite3', [file, statement])).stdout.trim();
  const quote = (text) => `'${text.replace(/'/g, "''")}'`;
  return {
    file,
    // The stored text, or null when the key is absent (or nothing was stored yet).
    async read(key) {
      if (!fs.existsSync(file)) return null;
      const hex = await sql(`SELECT hex(value) FROM ItemTable WHERE key = ${quote(key)}`);
      return hex ? Buffer.from(hex, 'hex').toString('utf16le') : null;
    },
    // Only while the program is not running: it keeps what it read in memory.
    async write(key, text) {
      fs.mkdirSync(dir, { recursive: true });
      await sql('CREATE TABLE IF NOT EXISTS ItemTable (key TEXT UNIQUE ON CONFLICT REPLACE, value BLOB NOT NULL ON CONFLICT FAIL)');
      await sql(`INSERT INTO ItemTable VALUES (${quote(key)}, X'${Buffer.from(text, 'utf16le').toString('hex')}')`);
    },
  };
}
