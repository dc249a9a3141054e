// The Windows tavrin-cli.exe, run under wine, against the Linux tool on the held fixtures: the
// same bytes out (normalize, svg, save), the same errors and the same exit status, so the
// cross-built core cannot drift from the native one. A save's archives are compared with their
// entry times blanked, since each run stamps its own clock.
//
// TAVRIN_CLI and TAVRIN_WINDOWS_CLI pick the two programs (default build/bin/tavrin-cli and
// build/windows/bin/tavrin-cli.exe, made by make build and make windows).

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { failUnderCI } from './ci.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const linuxCli = process.env.TAVRIN_CLI || path.join(repo, 'build', 'bin', 'tavrin-cli');
const windowsCli = process.env.TAVRIN_WINDOWS_CLI || path.join(repo, 'build', 'windows', 'bin', 'tavrin-cli.exe');
const wineRun = path.join(repo, 'scripts', 'wine-run');
const hasWine = spawnSync('sh', ['-c', 'command -v wine'], { encoding: 'utf8' }).status === 0;
const missing = failUnderCI(
  !fs.existsSync(linuxCli)
    ? `no Linux tool at ${linuxCli} (make native)`
    : !fs.existsSync(windowsCli)
      ? `no Windows tool at ${windowsCli} (make windows)`
      : !hasWine
        ? 'no wine to run the Windows tool (scripts/bootstrap installs it)'
        : false,
);

const fixtures = fs
  .readdirSync(path.join(repo, 'tests', 'fixtures'))
  .filter((name) => /\.(json|tavrin)$/.test(name))
  .map((name) => path.join('tests', 'fixtures', name));

// The tool says why whenever it fails, so a failure with no output at all is wine that did not
// start the program (seen once under load, with a server coming or going); that run is repeated once.
function runWindows(args, options) {
  const run = () => spawnSync(wineRun, [windowsCli, ...args], options);
  const first = run();
  const silentFailure = first.status !== 0 && first.stdout.length === 0 && first.stderr.length === 0;
  return silentFailure ? run() : first;
}

function runBoth(args) {
  const options = { cwd: repo, maxBuffer: 64 << 20 };
  const linux = spawnSync(linuxCli, args, options);
  const windows = runWindows(args, options);
  return { linux, windows };
}

function assertSame({ linux, windows }, what) {
  assert.equal(windows.status, linux.status, `${what}: exit status (stderr: ${windows.stderr})`);
  assert.ok(Buffer.compare(windows.stdout, linux.stdout) === 0, `${what}: standard output differs`);
  assert.equal(windows.stderr.toString(), linux.stderr.toString(), `${what}: standard error`);
}

// The MS-DOS time and date of every local and central entry header set to zero.
function withoutEntryTimes(archive) {
  const bytes = Buffer.from(archive);
  for (let i = 0; i + 4 <= bytes.length; i++) {
    const signature = bytes.readUInt32LE(i);
    if (signature === 0x04034b50) bytes.fill(0, i + 10, i + 14);
    else if (signature === 0x02014b50) bytes.fill(0, i + 12, i + 16);
  }
  return bytes;
}

test('normalize and svg print the same bytes on Windows as on Linux', { skip: missing }, () => {
  const variants = [['normalize'], ['svg'], ['svg', '--crop', '--padding', '7.5'], ['svg', '--page', '2']];
  for (const file of fixtures) {
    for (const [command, ...rest] of variants) {
      assertSame(runBoth([command, file, ...rest]), `${command} ${file} ${rest.join(' ')}`);
    }
  }
});

test('save writes the same archive on Windows as on Linux, and refuses the same files', { skip: missing }, () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tavrin-windows-cli-'));
  try {
    for (const file of fixtures) {
      const base = path.basename(file).replace(/\.\w+$/, '');
      const linuxOut = path.join(folder, `${base}.linux.tavrin`);
      const windowsOut = path.join(folder, `${base}.windows.tavrin`);
      const linux = spawnSync(linuxCli, ['save', file, linuxOut], { cwd: repo });
      const windows = runWindows(['save', file, windowsOut], { cwd: repo });
      assert.equal(windows.status, linux.status, `save ${file}: exit status (stderr: ${windows.stderr})`);
      assert.equal(windows.stderr.toString(), linux.stderr.toString(), `save ${file}: standard error`);
      assert.equal(fs.existsSync(windowsOut), fs.existsSync(linuxOut), `save ${file}: a file written`);
      if (!fs.existsSync(linuxOut)) continue;
      const same = withoutEntryTimes(fs.readFileSync(windowsOut)).equals(withoutEntryTimes(fs.readFileSync(linuxOut)));
      assert.ok(same, `save ${file}: the archives differ`);
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
