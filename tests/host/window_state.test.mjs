// The desktop window keeps its size and place between runs, and carries the product icon: the
// real program on a private X display with a window manager, since only one gives a window a
// frame and honours where a program asks to be put. The user's hands are xdotool's; what the
// page stored is read from the web view's own store on disk.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import { execFile } from 'node:child_process';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';
import { failUnderCI } from '../ci.mjs';
import { launch, makeHome, skipReason, startDisplay, startWindowManager, waitFor, webViewStorage } from './desktop.mjs';

const run = promisify(execFile);
const WINDOW_KEY = 'tavrin.window';
// The window's configured size and its minimum, in the display's pixels (scale 1).
const INITIAL = { width: 1280, height: 860 };
const MINIMUM = { width: 900, height: 600 };

function missingTool() {
  const tool = ['/usr/bin/openbox', '/usr/bin/sqlite3', '/usr/bin/xprop', '/usr/bin/xwininfo'].find((t) => !fs.existsSync(t));
  return tool ? failUnderCI(`${tool} is missing: run scripts/bootstrap`) : false;
}

describe('the desktop window between runs', { skip: skipReason() || missingTool() }, () => {
  let screen;
  let stopWindowManager;
  const homes = [];
  const programs = [];

  before(async () => {
    // Room for the window at scale factor 2 (twice 1280 × 860), which a window manager would
    // otherwise squeeze onto the screen.
    screen = await startDisplay({ size: '3200x2000' });
    stopWindowManager = await startWindowManager(screen.display);
  });
  after(async () => {
    for (const p of programs) await p.kill();
    await stopWindowManager?.();
    await screen?.close();
    for (const h of homes) h.remove();
  });

  function newHome() {
    const home = makeHome('tavrin-window-');
    homes.push(home);
    return home;
  }

  // Started, and ready once the page has named the document in the title (its start-up step,
  // restore included, has run by then). GDK_SCALE sets the window's scale factor on X11.
  async function start(home, { scale = 1 } = {}) {
    const before = process.env.GDK_SCALE;
    process.env.GDK_SCALE = String(scale);
    let program;
    try {
      program = launch(screen.display, home);
    } finally {
      if (before === undefined) delete process.env.GDK_SCALE;
      else process.env.GDK_SCALE = before;
    }
    programs.push(program);
    await waitFor(async () => / — Tavrin$/.test(await program.title()), 'the editor to start');
    return program;
  }

  // Ends the program as the desktop would at logout; nothing is unsaved, so it goes at once.
  async function stop(program) {
    program.child.kill('SIGTERM');
    assert.equal((await program.ended()).code, 0);
    await program.kill(); // the web view's processes of its group
  }

  const xprop = async (id, ...props) =>
    (await run('xprop', ['-id', id, ...props], { env: { ...process.env, DISPLAY: screen.display } })).stdout;

  // The window's inner size and its frame's top-left corner: the client area as X sees it, less
  // the frame's left and top edges the window manager announces.
  async function geometry(program) {
    const id = await program.window();
    const info = (await run('xwininfo', ['-id', id], { env: { ...process.env, DISPLAY: screen.display } })).stdout;
    const field = (name) => Number(new RegExp(`${name}:\\s+(-?\\d+)`).exec(info)[1]);
    const extents = /= (\d+), (\d+), (\d+), (\d+)/.exec(await xprop(id, '_NET_FRAME_EXTENTS'));
    const [left, , top] = extents ? extents.slice(1).map(Number) : [0, 0, 0];
    return {
      width: field('Width'),
      height: field('Height'),
      x: field('Absolute upper-left X') - left,
      y: field('Absolute upper-left Y') - top,
    };
  }

  // The geometry once it has the expected fields; on time-out the last one seen is reported.
  async function waitForGeometry(program, expected, what) {
    return waitFor(async () => {
      const now = await geometry(program);
      if (Object.entries(expected).every(([k, v]) => now[k] === v)) return now;
      throw new Error(`at ${JSON.stringify(now)}, not ${JSON.stringify(expected)}`);
    }, what);
  }

  async function storedRecord(home) {
    const text = await webViewStorage(home).read(WINDOW_KEY);
    return text === null ? null : JSON.parse(text);
  }

  test('moved and resized, it records the inner size and the frame\'s place, and comes back there after a restart', async () => {
    const home = newHome();
    let program = await start(home);
    const first = await geometry(program);
    assert.deepEqual([first.width, first.height], [INITIAL.width, INITIAL.height]);

    const id = await program.window();
    await program.xdotool('windowsize', id, '1000', '700');
    await program.xdotool('windowmove', id, '300', '200');
    const placed = await waitForGeometry(program, { width: 1000, height: 700, x: 300, y: 200 }, 'the window moved and resized');
    // The frame really is there: the client area lies below its title bar.
    assert.ok((await xprop(id, '_NET_FRAME_EXTENTS')).includes('='), 'the window manager frames the window');

    const expected = { width: 1000, height: 700, x: 300, y: 200 };
    await waitFor(async () => JSON.stringify(await storedRecord(home)) === JSON.stringify(expected), `the record ${JSON.stringify(expected)}`);
    await stop(program);

    program = await start(home);
    assert.deepEqual(await waitForGeometry(program, expected, 'the restored window'), placed);
    await stop(program);
  });

  test('a stored 399×800 record is ignored whole: the window keeps its configured size and the system\'s place', async () => {
    const home = newHome();
    const storage = webViewStorage(home);
    await storage.write(WINDOW_KEY, JSON.stringify({ width: 399, height: 800, x: 40, y: 50 }));
    const program = await start(home);
    // Nothing is asked of the window: it stays as it was made for as long as we look.
    for (let i = 0; i < 10; i++) {
      const g = await geometry(program);
      assert.deepEqual([g.width, g.height], [INITIAL.width, INITIAL.height]);
      assert.notDeepEqual([g.x, g.y], [40, 50]);
      await new Promise((r) => setTimeout(r, 100));
    }
    await stop(program);
  });

  test('a record smaller than the window\'s minimum gets the minimum; without x and y the system places it, and the new size is recorded', async () => {
    const home = newHome();
    await webViewStorage(home).write(WINDOW_KEY, JSON.stringify({ width: 500, height: 400 }));
    const program = await start(home);
    await waitForGeometry(program, MINIMUM, 'the window at its minimum size');
    // The restore's resize is a resize like any other: recorded, with the place the system chose.
    // The window manager may still be placing the window when it reaches its size, so the record
    // is compared with where the window is now.
    await waitFor(async () => {
      const [r, g] = [await storedRecord(home), await geometry(program)];
      return r && r.width === MINIMUM.width && r.height === MINIMUM.height && r.x === g.x && r.y === g.y;
    }, 'the minimum size recorded');
    await stop(program);
  });

  test('at scale factor 2 the record is in logical pixels, so the window comes back at the same logical size and place at either scale', async () => {
    const home = newHome();
    let program = await start(home, { scale: 2 });
    const id = await program.window();
    // On the screen: twice the configured size, and moved in the screen's own pixels.
    await waitForGeometry(program, { width: 2 * INITIAL.width, height: 2 * INITIAL.height }, 'the window at scale 2');
    await program.xdotool('windowmove', id, '400', '200');
    await waitForGeometry(program, { x: 400, y: 200 }, 'the window moved');
    const expected = { width: INITIAL.width, height: INITIAL.height, x: 200, y: 100 };
    await waitFor(async () => JSON.stringify(await storedRecord(home)) === JSON.stringify(expected), `the record ${JSON.stringify(expected)}`);
    await stop(program);

    program = await start(home, { scale: 2 });
    await waitForGeometry(program, { width: 2 * INITIAL.width, height: 2 * INITIAL.height, x: 400, y: 200 }, 'the window restored at scale 2');
    await stop(program);
    program = await start(home, { scale: 1 });
    await waitForGeometry(program, expected, 'the window restored at scale 1');
    await stop(program);
  });

  test('the window carries the product icon in the sizes a task bar picks from', async () => {
    const program = await start(newHome());
    const icon = await xprop(await program.window(), '_NET_WM_ICON');
    const sizes = [...icon.matchAll(/Icon \((\d+) x (\d+)\)/g)].map((m) => `${m[1]}x${m[2]}`);
    assert.deepEqual(sizes, ['16x16', '24x24', '32x32', '48x48', '64x64', '128x128']);
    await stop(program);
  });
});
