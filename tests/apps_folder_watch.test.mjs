// The watch on the open file, the page's own module (bundled by the same esbuild that builds the
// page), over real files in a temporary apps folder that the test bot writes. The poll is called
// by the test, so time passes in polls rather than in seconds; the file's stamp is the one the
// host's file_stat gives (size and modification time with its fraction). The whole program with
// the same bot is tests/host/apps_folder.test.mjs.

import { describe, it, before, beforeEach, afterEach, mock } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import { TestBot } from './bot/test_bot.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const FILE = 'Team/Plan.tavrin';

async function load() {
  const source = `export * from './file_watch'; export * from './activity_log'; export * from './activity_summary';`;
  const out = await build({ stdin: { contents: source, resolveDir: path.join(repo, 'apps_folder'), loader: 'ts' }, bundle: true, format: 'esm', write: false, logLevel: 'silent' });
  return import(`data:text/javascript;base64,${Buffer.from(out.outputFiles[0].text).toString('base64')}`);
}

describe('the watch on the open file', () => {
  let m;
  let dir;
  let bot;
  let file;
  let editor; // what the main view holds: the text it loaded, and its unsaved mark
  let watch;
  let reloadWorks;

  before(async () => {
    m = await load();
  });
  beforeEach(() => {
    mock.timers.enable({ apis: ['setTimeout'] });
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tavrin-watch-'));
    bot = new TestBot(path.join(dir, 'ZO Doza'));
    file = path.join(bot.root, 'Team', 'Plan.tavrin');
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, '{"ours":1}');
    editor = { text: '{"ours":1}', dirty: false, undo: [] };
    reloadWorks = true;
    const stat = async (p) => {
      try {
        const st = fs.statSync(p, { bigint: true });
        return { mtimeMs: Number(st.mtimeNs) / 1e6, size: Number(st.size) };
      } catch {
        return null;
      }
    };
    watch = new m.FileWatch(
      { stat },
      {
        path: () => file,
        dirty: () => editor.dirty,
        // The main view's reload: the file's text, if it reads as a document, as one undo step.
        reload: async () => {
          const text = fs.readFileSync(file, 'utf8');
          try {
            JSON.parse(text);
          } catch {
            return false;
          }
          if (!reloadWorks) return false;
          editor = { text, dirty: false, undo: [...editor.undo, editor.text] };
          watch.synced(file);
          return true;
        },
        creditedBotFresh: async (since) => m.creditedBot(m.parseActivityLog(fs.readFileSync(bot.logPath, 'utf8')), FILE, since),
      },
      () => undefined,
    );
    bot.connect();
  });
  afterEach(() => {
    watch.dispose();
    mock.timers.reset();
    fs.rmSync(dir, { recursive: true, force: true });
  });

  // synced() takes its stamp in the background; a poll after it has come back.
  const synced = async () => {
    watch.synced(file);
    await new Promise((r) => setImmediate(r));
  };
  const polls = async (n) => {
    for (let i = 0; i < n; i++) await watch.poll();
  };
  // A write that surely moves the modification time.
  const later = (ms) => {
    const t = new Date(Date.now() + ms);
    fs.utimesSync(file, t, t);
  };

  it('reloads a confirmed change and names the bot the log credits, or none', async () => {
    const cases = [
      // [what the log says, notice]
      [{ file: FILE }, 'Mira updated Plan.tavrin. Reloaded.'],
      [{ file: 'team/plan.TAVRIN' }, 'Mira updated Plan.tavrin. Reloaded.'],
      [{ file: 'Team/Other.tavrin' }, 'Plan.tavrin changed on disk. Reloaded.'],
      [{ file: FILE, at: Date.now() - 61_000 }, 'Plan.tavrin changed on disk. Reloaded.'],
      [null, 'Plan.tavrin changed on disk. Reloaded.'],
    ];
    for (const [i, [event, notice]] of cases.entries()) {
      await synced();
      bot.events = []; // each case with a log of its own
      bot.writeLog();
      const text = `{"theirs":${JSON.stringify(event)}}`;
      await bot.editFile(FILE, text, { log: false });
      later(5000 + i * 1000);
      if (event) bot.logEvent('write', event);
      await polls(1);
      assert.notEqual(editor.text, text, 'one poll only notes the change');
      await polls(1);
      assert.equal(editor.text, text);
      assert.equal(watch.state.notice, notice);
      await polls(2);
      assert.equal(editor.undo.length, i + 1, 'reloaded once');
    }
    // The notice goes after 9 s; a new one starts its own 9 s.
    mock.timers.tick(8999);
    assert.notEqual(watch.state.notice, null);
    mock.timers.tick(1);
    assert.equal(watch.state.notice, null);
  });

  it('waits while the file is still being written, and takes sub-millisecond moves as no change', async () => {
    await synced();
    const base = fs.statSync(file).mtimeMs;
    // Same size, 0.4 ms later: the same version.
    fs.utimesSync(file, new Date(base + 0.4), new Date(base + 0.4));
    await polls(3);
    assert.equal(editor.undo.length, 0);
    for (const [i, part] of ['{"a', '{"ab":', '{"abc":1}'].entries()) {
      fs.writeFileSync(file, part);
      later(1000 * (i + 1));
      await polls(1);
      assert.equal(editor.undo.length, 0, 'a stamp seen once is only pending');
    }
    await polls(1);
    assert.equal(editor.text, '{"abc":1}');
  });

  it('offers a conflict with unsaved changes; "Keep mine" holds until the next change', async () => {
    await synced();
    editor.dirty = true;
    await bot.editFile(FILE, '{"theirs":1}');
    later(3000);
    await polls(2);
    assert.notEqual(watch.state.conflict, null);
    assert.equal(m.creditedBot(m.parseActivityLog(fs.readFileSync(bot.logPath, 'utf8')), FILE, watch.state.creditSince), 'Mira');
    assert.equal(editor.text, '{"ours":1}');
    await polls(3);
    assert.equal(editor.undo.length, 0, 'the same version is not asked about twice');
    watch.keepMine();
    assert.equal(watch.state.conflict, null);
    await polls(3);
    assert.equal(watch.state.conflict, null, 'kept: the version on disk is the baseline now');

    await bot.editFile(FILE, '{"theirs":2}');
    later(6000);
    await polls(1);
    assert.equal(watch.state.conflict, null);
    await polls(1);
    assert.notEqual(watch.state.conflict, null, 'asked again after two polls');
  });

  it('"Reload" that fails keeps the user’s changes and does not ask again for that version', async () => {
    await synced();
    editor.dirty = true;
    await bot.editFile(FILE, '{"broken');
    later(3000);
    await polls(2);
    assert.notEqual(watch.state.conflict, null);
    await watch.reloadFromBanner();
    assert.equal(watch.state.notice, 'That file could not be reloaded yet. Try again in a moment.');
    assert.deepEqual(editor, { text: '{"ours":1}', dirty: true, undo: [] });
    await polls(3);
    assert.equal(watch.state.conflict, null);
  });

  it('an automatic reload that fails says so once and takes the version on disk as seen', async () => {
    await synced();
    reloadWorks = false;
    await bot.editFile(FILE, '{"theirs":1}', { log: false });
    later(3000);
    await polls(2);
    assert.equal(watch.state.notice, 'Plan.tavrin changed on disk, but it could not be reloaded yet.');
    watch.dismissNotice();
    await polls(3);
    assert.equal(watch.state.notice, null);
  });

  it('a save does not overwrite a change nobody has seen yet', async () => {
    await synced();
    // Our own write: allowed, and what it writes raises nothing, even while a second save of
    // ours starts before the first one is over.
    assert.equal(await watch.beforeWrite(file), true, 'nothing changed');
    fs.writeFileSync(file, '{"ours":2}');
    later(1000);
    assert.equal(await watch.beforeWrite(file), true, 'the file changed, but by our save in flight');
    await polls(2);
    assert.equal(watch.state.conflict, null);
    watch.writeEnded(file, true);
    watch.writeEnded(file, true);
    await new Promise((r) => setImmediate(r));
    await polls(2);
    assert.equal(watch.state.conflict, null);
    assert.deepEqual(editor.undo, []);

    editor.dirty = true;
    await bot.editFile(FILE, '{"theirs":1}');
    later(3000);
    // The bot wrote after our last poll: the save is held and the conflict shown at once.
    assert.equal(await watch.beforeWrite(file), false);
    assert.notEqual(watch.state.conflict, null);
    // Once the user has seen it, saving is their choice.
    assert.equal(await watch.beforeWrite(file), true);
    watch.writeEnded(file, false);
    watch.keepMine();
    assert.equal(await watch.beforeWrite(file), true);
    watch.writeEnded(file, false);
    // Another file (Save As) is not this file's business.
    assert.equal(await watch.beforeWrite(path.join(dir, 'elsewhere.tavrin')), true);
  });

  it('watches nothing without a path', async () => {
    watch.synced(null);
    await bot.editFile(FILE, '{"theirs":1}');
    later(3000);
    await polls(3);
    assert.deepEqual(editor.undo, []);
    assert.equal(watch.state.conflict, null);
  });
});
