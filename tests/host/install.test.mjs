// `make install` into a private prefix: the built program and tool, a desktop entry the desktop's
// own validator accepts, the .tavrin media type and its handler as GLib resolves them for a real
// diagram file, and the icon theme's pictures at their sizes. No display is needed.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFile, spawn } from 'node:child_process';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';
import { failUnderCI } from '../ci.mjs';
import { repo } from '../e2e/browser.mjs';
import { execArgument, install } from '../../scripts/install-desktop.mjs';
import { THEME_SIZES } from '../../scripts/render-icons.mjs';
import { startDisplay, waitFor } from './desktop.mjs';

const run = promisify(execFile);
const bin = path.join(repo, 'build', 'bin');
const fixture = path.join(repo, 'tests', 'fixtures', 'foreign-layout.tavrin');

function missingPart() {
  if (!fs.existsSync(path.join(bin, 'tavrin'))) return failUnderCI(`the desktop program is missing (${bin}): run "make host" first`);
  const tool = ['/usr/bin/rsvg-convert', '/usr/bin/desktop-file-validate', '/usr/bin/update-mime-database', '/usr/bin/gio', '/usr/bin/Xvfb', '/usr/bin/xdotool'].find((t) => !fs.existsSync(t));
  return tool ? failUnderCI(`${tool} is missing: run scripts/bootstrap`) : false;
}

test('a program path becomes one Exec argument: quoted when it must be, with the entry format\'s escapes', () => {
  const cases = [
    ['/home/ada/.local/bin/tavrin', '/home/ada/.local/bin/tavrin'],
    ['/home/ada lovelace/bin/tavrin', '"/home/ada lovelace/bin/tavrin"'],
    // Inside quotes ", `, $ and \ take a backslash; the string value then doubles every backslash.
    ['/opt/a"b/tavrin', '"/opt/a\\\\"b/tavrin"'],
    ['/opt/$HOME/`x`/tavrin', '"/opt/\\\\$HOME/\\\\`x\\\\`/tavrin"'],
    ['/opt/back\\slash/tavrin', '"/opt/back\\\\\\\\slash/tavrin"'],
    // A lone % would start a field code.
    ['/opt/100%/tavrin', '"/opt/100%%/tavrin"'],
  ];
  for (const [given, expected] of cases) assert.equal(execArgument(given), expected, given);
  assert.throws(() => execArgument('/opt/two\nlines/tavrin'), /cannot name a program/);
});

describe('make install', { skip: missingPart() }, () => {
  let dir;
  let prefix;
  let share;
  before(() => {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tavrin-install-'));
    // A space in the prefix, as in a home folder named after its owner.
    prefix = path.join(dir, 'my apps');
    share = path.join(prefix, 'share');
    install({ prefix, bin });
  });
  after(() => fs.rmSync(dir, { recursive: true, force: true }));

  test('installs the program and the tool, and a desktop entry that the validator accepts and that starts the installed program', async () => {
    for (const name of ['tavrin', 'tavrin-cli']) {
      const file = path.join(prefix, 'bin', name);
      assert.ok(fs.statSync(file).mode & 0o100, `${name} is executable`);
      assert.deepEqual(fs.readFileSync(file), fs.readFileSync(path.join(bin, name)), `${name} is the built one`);
    }
    const entryFile = path.join(share, 'applications', 'com.tavrin.app.desktop');
    await run('desktop-file-validate', [entryFile]);
    const entry = fs.readFileSync(entryFile, 'utf8');
    assert.match(entry, new RegExp(`^Exec="${path.join(prefix, 'bin', 'tavrin').replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}" %F$`, 'm'));
    assert.match(entry, /^Icon=com\.tavrin\.app$/m);
    assert.match(entry, /^MimeType=application\/vnd\.tavrin\.diagram;$/m);
  });

  test('a saved .tavrin file is a Tavrin diagram to the desktop, and Tavrin is its default application', async () => {
    // The prefix's share folder as the user's data folder, the system's after it.
    const env = { ...process.env, XDG_DATA_HOME: share, XDG_DATA_DIRS: '/usr/local/share:/usr/share' };
    const copy = path.join(dir, 'Plan.tavrin');
    fs.copyFileSync(fixture, copy);
    const info = (await run('gio', ['info', '-a', 'standard::content-type', copy], { env })).stdout;
    assert.match(info, /standard::content-type: application\/vnd\.tavrin\.diagram$/m);
    const handlers = (await run('gio', ['mime', 'application/vnd.tavrin.diagram'], { env })).stdout;
    assert.match(handlers, /^Default application for .*: com\.tavrin\.app\.desktop$/m);
    // Without the installed type the same bytes are only an archive.
    const before = (await run('gio', ['info', '-a', 'standard::content-type', copy], { env: { ...env, XDG_DATA_HOME: dir } })).stdout;
    assert.doesNotMatch(before, /vnd\.tavrin/);
  });

  test('opening a .tavrin file from the desktop starts the installed Tavrin with that file', async () => {
    const screen = await startDisplay();
    let pid;
    try {
      const file = path.join(dir, 'My Plan.tavrin');
      fs.copyFileSync(fixture, file);
      const env = { ...process.env, DISPLAY: screen.display, HOME: dir, XDG_DATA_HOME: share, XDG_DATA_DIRS: '/usr/share', NO_AT_BRIDGE: '1' };
      // What a file manager does on a double click: the type's default application, through its
      // entry. The program started inherits gio's output, so gio's end is awaited, not its output.
      const gio = spawn('gio', ['open', file], { env, stdio: 'ignore' });
      assert.equal(await new Promise((resolve) => gio.on('exit', resolve)), 0);
      const xdotool = async (...args) => (await run('xdotool', args, { env })).stdout.trim();
      const id = await waitFor(async () => (await xdotool('search', '--name', '^My Plan\\.tavrin — Tavrin$').catch(() => '')).split('\n')[0], 'the file open in Tavrin');
      pid = Number(await xdotool('getwindowpid', id));
      const command = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0').filter(Boolean);
      assert.deepEqual(command, [path.join(prefix, 'bin', 'tavrin'), file]);
    } finally {
      if (pid) process.kill(pid, 'SIGKILL');
      await screen.close();
    }
  });

  test('the icon theme holds the application and file icons at every size, drawn at that size', () => {
    for (const size of THEME_SIZES) {
      for (const file of [`apps/com.tavrin.app.png`, `mimetypes/application-vnd.tavrin.diagram.png`]) {
        const png = fs.readFileSync(path.join(share, 'icons', 'hicolor', `${size}x${size}`, file));
        assert.equal(png.subarray(1, 4).toString(), 'PNG', file);
        // The header chunk's width and height.
        assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [size, size], `${size}: ${file}`);
      }
    }
    assert.ok(fs.existsSync(path.join(share, 'icons', 'hicolor', 'scalable', 'apps', 'com.tavrin.app.svg')));
  });
});
