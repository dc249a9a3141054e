// The signed self-update in the real desktop program (its test build, which takes the stand-in
// server's address and a key made for the run from a file beside itself) under Xvfb, against a
// real HTTPS server on 127.0.0.1: no offer means no dialog; an offer is installed and the new
// program started with the same arguments; every tampered, cut-off, refused or stalled download
// is refused with the program file untouched and the dialog ready to try again; "Cancel" at the
// unsaved-changes question installs nothing.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { brightness, launch, makeHome, oneShapeDiagram, pixelAt, skipReason, startDisplay, unsavedMarkShown, waitFor, webViewStorage } from './desktop.mjs';
import { failUnderCI, repo } from '../e2e/browser.mjs';
import { makeCertificates, makeSigningKey, minisignAccepts, sign, startUpdateServer } from './update_server.mjs';

const testBuild = path.join(repo, 'build', 'bin', 'tavrin-update-test');
const TITLE = 'plan.tavrin — Tavrin';
// The new "program": records where it was started from and with which arguments.
const RECORDER = '#!/bin/sh\nprintf \'%s\\n\' "$0" "$@" > "$(dirname "$0")/restarted.txt"\n';

function whyNot() {
  if (skipReason()) return skipReason();
  if (!fs.existsSync(testBuild)) return failUnderCI(`the test build is missing (${testBuild}): run "make host" first`);
  for (const tool of ['/usr/bin/minisign', '/usr/bin/openssl']) {
    if (!fs.existsSync(tool)) return failUnderCI(`${tool} is missing: run scripts/bootstrap`);
  }
  return false;
}

describe('updates in the desktop program', { skip: whyNot() }, () => {
  let screen, work, server, trusted, other;
  const programs = [];
  const homes = [];

  before(async () => {
    work = fs.mkdtempSync(path.join(os.tmpdir(), 'tavrin-update-'));
    const certificates = await makeCertificates(work);
    [trusted, other] = [await makeSigningKey(work, 'trusted'), await makeSigningKey(work, 'other')];
    server = await startUpdateServer(certificates);
    server.ca = certificates.ca;
    screen = await startDisplay();
  });
  after(async () => {
    for (const p of programs) await p.kill();
    await screen?.close();
    await server?.close();
    for (const h of homes) h.remove();
    if (work) fs.rmSync(work, { recursive: true, force: true });
  });

  // A payload file in the work folder with its signature text.
  async function signed(name, body, options = {}) {
    const file = path.join(work, name);
    fs.writeFileSync(file, body);
    return { file, body: Buffer.from(body), signature: await sign(options.key ?? trusted, file, options) };
  }

  // A copy of the test build in a folder of its own (an install replaces it), with its updater
  // settings beside it, started in a home that has seen the tips, on plan.tavrin.
  function start({ args = ['plan.tavrin'], endpoint = server.endpoint, checkTimeoutMs = 20_000 } = {}) {
    const home = makeHome('tavrin-update-home-');
    homes.push(home);
    const folder = path.join(home.home, 'app');
    fs.mkdirSync(folder);
    const executable = path.join(folder, 'tavrin');
    fs.copyFileSync(testBuild, executable);
    fs.chmodSync(executable, 0o755);
    fs.writeFileSync(path.join(folder, 'update-test-settings.json'), JSON.stringify({
      endpoint, publicKey: trusted.base64, caFile: server.ca, checkTimeoutMs, stallSeconds: 2,
    }));
    fs.writeFileSync(path.join(home.home, 'plan.tavrin'), oneShapeDiagram());
    return webViewStorage(home).write('tavrin.tips.seen', '1').then(() => {
      home.tipsSeen = true;
      const program = launch(screen.display, home, args, { executable, tips: 'keep' });
      programs.push(program);
      const original = fs.readFileSync(executable);
      return {
        program,
        home,
        folder,
        executable,
        untouched: () => fs.readFileSync(executable).equals(original) && (fs.statSync(executable).mode & 0o777) === 0o755,
        leftovers: () => fs.readdirSync(folder).filter((n) => n.startsWith('.~')),
      };
    });
  }

  // The updater's own report lines (the test build writes them on its error output).
  const traced = (program, text) => program.output.split('\n').filter((l) => l.startsWith('tavrin-updater: ') && l.includes(text));
  const waitForTrace = (program, text, count = 1) =>
    waitFor(() => traced(program, text).length >= count, `"${text}" from the updater (${count}); it printed:\n${program.output}`);

  const CANVAS_SPOT = [400, 700];
  const canvasBrightness = async (program) => brightness(await pixelAt(program.display, ...CANVAS_SPOT));

  test('no server, a refused or slow manifest, or no newer version: the editor starts and shows no dialog', async () => {
    const cases = [
      { name: 'no server', endpoint: 'https://127.0.0.1:9/updates/tavrin/latest.json', trace: 'check failed: Could not reach' },
      { name: 'the same version', manifest: server.manifest('0.1.4', 'x', 'sig'), trace: 'check: no newer version' },
      { name: 'an older version', manifest: server.manifest('0.1.3', 'x', 'sig'), trace: 'check: no newer version' },
      { name: 'status 500', manifest: 500, trace: 'check failed: The update server answered 500.' },
      { name: 'status 404', manifest: 404, trace: 'check failed: The update server answered 404.' },
      { name: 'too slow', manifest: 200, hold: true, checkTimeoutMs: 1500, trace: 'check failed: The update server did not answer in time.' },
    ];
    for (const c of cases) {
      server.state.manifest = c.manifest ?? 404;
      let release = () => {};
      server.state.holdManifest = c.hold ? new Promise((r) => (release = r)) : null;
      const { program } = await start({ endpoint: c.endpoint, checkTimeoutMs: c.checkTimeoutMs });
      await program.waitForTitle(TITLE);
      await waitForTrace(program, c.trace);
      // Keys reach the document only when no dialog holds them.
      await program.keys('ctrl+a', 'ctrl+d');
      await waitFor(() => unsavedMarkShown(program.display), `the unsaved mark (${c.name})`);
      assert.equal(await program.dimmed(), false, c.name);
      release();
      await program.kill();
    }
    server.state.holdManifest = null;
  });

  test('a signed update is downloaded, verified, installed in place of the program, and started with the same arguments', async () => {
    const update = await signed('good', RECORDER);
    server.state.manifest = server.manifest('0.1.5', 'good', update.signature);
    server.state.downloads = [{ body: update.body }];
    const { program, folder, executable, leftovers } = await start({ args: ['--from-test', 'plan.tavrin'] });
    await program.waitForTitle(TITLE);
    await waitFor(() => program.dimmed(), 'the update dialog');
    // "Install update" has the focus.
    await program.keys('Return');
    assert.deepEqual(await program.ended(), { code: 0, signal: null });
    const record = path.join(folder, 'restarted.txt');
    await waitFor(() => fs.existsSync(record) && fs.readFileSync(record, 'utf8').endsWith('\n'), 'the new program to start');
    assert.deepEqual(fs.readFileSync(record, 'utf8').split('\n').slice(0, -1), [fs.realpathSync(executable), '--from-test', 'plan.tavrin']);
    assert.equal(fs.readFileSync(executable, 'utf8'), RECORDER);
    assert.equal(fs.statSync(executable).mode & 0o777, 0o755, 'the program keeps its permissions');
    assert.deepEqual(leftovers(), []);
    assert.deepEqual(traced(program, ''), [
      'tavrin-updater: check: offered 0.1.5', 'tavrin-updater: download: verified', 'tavrin-updater: install: done',
      'tavrin-updater: restart: started',
    ]);
  });

  test('a flipped byte, a cut-off or stalled download and a server that answers 500 or 404 are each refused; the program stays as it was', async () => {
    const update = await signed('file-cases', RECORDER + '# padding\n'.repeat(20_000));
    const flipped = Buffer.from(update.body);
    flipped[1000] ^= 1;
    const cases = [
      { name: 'one flipped byte', answer: { body: flipped }, why: 'does not match its signature' },
      { name: 'a cut-off download', answer: { body: update.body, cut: true }, why: 'cut off before its end' },
      { name: 'a shorter file', answer: { body: update.body.subarray(0, 5000) }, why: 'does not match its signature' },
      { name: 'status 500', answer: { status: 500 }, why: 'The update server answered 500.' },
      { name: 'status 404', answer: { status: 404 }, why: 'The update server answered 404.' },
      { name: 'a stalled download', answer: { body: update.body, stall: true }, why: 'did not answer in time' },
    ];
    // Our verdict on the files that arrive whole agrees with minisign's.
    fs.writeFileSync(path.join(work, 'flipped'), flipped);
    assert.equal(await minisignAccepts(trusted, path.join(work, 'flipped'), update.signature), false);
    assert.equal(await minisignAccepts(trusted, update.file, update.signature), true);

    server.state.manifest = server.manifest('0.1.5', 'file-cases', update.signature);
    server.state.downloads = cases.map((c) => c.answer);
    const { program, untouched, leftovers } = await start();
    await program.waitForTitle(TITLE);
    await waitFor(() => program.dimmed(), 'the update dialog');
    for (const [i, c] of cases.entries()) {
      // "Install update" is back, with the focus, after every refusal.
      await program.keys('Return');
      await waitForTrace(program, 'download failed', i + 1);
      assert.match(traced(program, 'download failed')[i], new RegExp(c.why), c.name);
      assert.ok(program.running, c.name);
      assert.ok(untouched(), `the program file is as it was after ${c.name}`);
      assert.deepEqual(leftovers(), [], c.name);
    }
    assert.equal(traced(program, 'install').length, 0);
    // "Later" closes the dialog for this run.
    const dimmed = await canvasBrightness(program);
    await program.keys('Tab', 'Return');
    await waitFor(async () => (await canvasBrightness(program)) > dimmed + 40, 'the dialog to close');
    assert.ok(program.running);
  });

  test('closing the window while a download stalls ends the program and leaves no partial download beside it', async () => {
    const update = await signed('closed-midway', RECORDER + '# padding\n'.repeat(20_000));
    server.state.manifest = server.manifest('0.1.5', 'closed-midway', update.signature);
    server.state.downloads = [{ body: update.body, stall: true }];
    const { program, folder, untouched, leftovers } = await start();
    await program.waitForTitle(TITLE);
    await waitFor(() => program.dimmed(), 'the update dialog');
    const stalledBefore = server.state.stalled.length;
    await program.keys('Return');
    await waitFor(() => leftovers().length === 1 && server.state.stalled.length > stalledBefore, 'the download to start');
    // File > Close: the document has no unsaved changes, so the window goes at once.
    await program.chooseLastMenuItem(16, 10);
    assert.deepEqual(await program.ended(), { code: 0, signal: null });
    assert.ok(untouched());
    assert.deepEqual(leftovers(), []);
    assert.ok(!fs.existsSync(path.join(folder, 'restarted.txt')));
  });

  test('a wrong key id, another key\'s signature and a changed trusted comment are refused as minisign refuses them', async () => {
    const good = await signed('signature-cases', RECORDER);
    const byOther = await signed('by-other', RECORDER, { key: other });
    const lines = good.signature.split('\n');
    const sigBytes = Buffer.from(lines[1], 'base64');
    const wrongId = Buffer.from(sigBytes);
    wrongId[4] ^= 0x40;
    const otherLines = byOther.signature.split('\n');
    const otherUnderOurId = Buffer.from(otherLines[1], 'base64');
    sigBytes.copy(otherUnderOurId, 2, 2, 10);
    const cases = [
      { name: 'wrong key id', signature: [lines[0], wrongId.toString('base64'), ...lines.slice(2)].join('\n'), why: 'a key this program does not trust' },
      { name: 'signed by another key', signature: byOther.signature, why: 'a key this program does not trust' },
      { name: 'another key\'s signature under our key id', signature: [otherLines[0], otherUnderOurId.toString('base64'), ...otherLines.slice(2)].join('\n'), why: 'does not match its signature' },
      { name: 'trusted comment changed', signature: [...lines.slice(0, 2), 'trusted comment: tavrin 9.9.9 linux-x86_64', ...lines.slice(3)].join('\n'), why: 'trusted comment does not match' },
    ];
    for (const c of cases) {
      assert.equal(await minisignAccepts(trusted, good.file, c.signature), false, `minisign refuses: ${c.name}`);
      server.state.manifest = server.manifest('0.1.5', 'signature-cases', c.signature);
      server.state.downloads = [{ body: good.body }];
      const { program, untouched, leftovers } = await start();
      await program.waitForTitle(TITLE);
      await waitFor(() => program.dimmed(), 'the update dialog');
      await program.keys('Return');
      await waitForTrace(program, 'download failed');
      assert.match(traced(program, 'download failed')[0], new RegExp(c.why), c.name);
      assert.ok(program.running && untouched(), c.name);
      assert.deepEqual(leftovers(), []);
      await program.kill();
    }
  });

  test('with unsaved changes the question comes after the verified download: "Cancel" installs nothing, "Don\'t Save" installs and restarts', async () => {
    const update = await signed('after-question', RECORDER);
    server.state.manifest = server.manifest('0.1.5', 'after-question', update.signature);
    server.state.downloads = [{ body: update.body }, { body: update.body }];
    let release;
    server.state.holdManifest = new Promise((r) => (release = r));
    const { program, folder, untouched, leftovers } = await start();
    await program.waitForTitle(TITLE);
    // The document gets unsaved changes while the check waits for the server.
    await waitFor(() => server.state.requests.length > 0, 'the check');
    const clear = await canvasBrightness(program);
    await program.keys('ctrl+a', 'ctrl+d');
    await waitFor(() => unsavedMarkShown(program.display), 'the unsaved mark');
    release();
    server.state.holdManifest = null;
    await waitFor(async () => (await canvasBrightness(program)) < clear - 40, `the update dialog (${clear}, ${await canvasBrightness(program)}): ${program.output}`);
    const offered = await canvasBrightness(program);

    await program.keys('Return');
    await waitForTrace(program, 'download: verified');
    // The question lies over the update dialog: the canvas darkens once more.
    await waitFor(async () => (await canvasBrightness(program)) < offered - 20, 'the unsaved-changes question');
    assert.ok(untouched(), 'nothing is installed before the answer');
    // "Save" has the focus; Tab Tab reaches "Cancel".
    await program.keys('Tab', 'Tab', 'Return');
    await waitFor(async () => Math.abs((await canvasBrightness(program)) - offered) < 15, 'the question to go');
    assert.ok(program.running);
    assert.ok(untouched());
    assert.equal(traced(program, 'install').length, 0);

    // The update dialog is still there, "Install update" ready again.
    await program.keys('Return');
    await waitForTrace(program, 'download: verified', 2);
    await waitFor(async () => (await canvasBrightness(program)) < offered - 20, 'the question again');
    await program.keys('Tab', 'Return');
    assert.deepEqual(await program.ended(), { code: 0, signal: null });
    await waitFor(() => fs.existsSync(path.join(folder, 'restarted.txt')), 'the new program to start');
    assert.deepEqual(leftovers(), []);
  });
});
