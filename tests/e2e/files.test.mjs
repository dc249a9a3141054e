// Files in an ordinary browser (no desktop host), in real Chromium: Save and Save As download the
// .tavrin archive, Open goes through the file picker, New and Open ask the unsaved-changes
// question when there is something to lose, and the window title follows the file name.
// Downloads are checked with the native tools (tavrin-cli, unzip) and with fflate, not with the
// page's own ZIP step.

import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { strFromU8, unzipSync } from 'fflate';
import { connector, diagram, repo, shape, skipReason, startSession, VIEWPORT } from './browser.mjs';

const cli = path.join(process.env.TAVRIN_BIN_DIR || path.join(repo, 'build', 'bin'), 'tavrin-cli');
const fixture = (name) => path.join(repo, 'tests', 'fixtures', name);
const NOT_A_DIAGRAM = 'This file is not a Tavrin diagram.';
const PICKING = '(picking a file)';

const skip = skipReason(!fs.existsSync(cli) && `the native tool is missing (${cli}): run "make native" first`);

// The print of `tavrin-cli normalize`: the document as the native reader reads the file.
const normalized = (file) => execFileSync(cli, ['normalize', file], { encoding: 'utf8' }).replace(/\n$/, '');

// The entries of a ZIP archive as its central directory lists them, with their local headers.
function zipDirectory(bytes) {
  const b = Buffer.from(bytes);
  const end = b.length - 22;
  assert.equal(b.readUInt32LE(end), 0x06054b50, 'the archive ends in its end record, without a comment');
  const entries = [];
  let at = b.readUInt32LE(end + 16);
  for (let i = b.readUInt16LE(end + 10); i > 0; i--) {
    const nameLength = b.readUInt16LE(at + 28);
    const local = b.readUInt32LE(at + 42);
    entries.push({
      name: b.toString('utf8', at + 46, at + 46 + nameLength),
      method: b.readUInt16LE(at + 10),
      time: b.readUInt16LE(at + 12),
      date: b.readUInt16LE(at + 14),
      local: { method: b.readUInt16LE(local + 8), time: b.readUInt16LE(local + 10), date: b.readUInt16LE(local + 12) },
    });
    at += 46 + nameLength + b.readUInt16LE(at + 30) + b.readUInt16LE(at + 32);
  }
  return entries;
}

// An entry's MS-DOS time and date fields read as a UTC wall-clock time.
const dosAsUtc = ({ date, time }) =>
  Date.UTC(1980 + (date >> 9), ((date >> 5) & 15) - 1, date & 31, time >> 11, (time >> 5) & 63, (time & 31) * 2);

describe('files in the browser', { skip }, () => {
  let session;
  let tmp;
  before(async () => {
    session = await startSession();
    tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'tavrin-files-'));
  });
  after(async () => {
    await session?.close();
    if (tmp) fs.rmSync(tmp, { recursive: true, force: true });
  });

  const snap = (ed) => ed.snapshot();
  const json = (ed) => ed.page.evaluate(() => window.tavrin.editor.documentJson());
  const question = (ed) => ed.dialog('Unsaved changes');
  const addPage = (ed) => ed.byTitle('Add page').click();
  const pageCount = async (ed) => (await ed.panels()).pages.length;

  // Ctrl+S (or another way of saving); the download it starts, saved under tmp.
  async function download(ed, start = () => ed.press('Control+s')) {
    const [dl] = await Promise.all([ed.page.waitForEvent('download'), start()]);
    const file = path.join(tmp, `${Date.now()}-${Math.random().toString(36).slice(2)}.tavrin`);
    await dl.saveAs(file);
    return { name: dl.suggestedFilename(), file };
  }

  // Ctrl+O (or another way of opening) and a pick in the file picker. The status line is set to
  // a marker first, so that the end of the open shows as a change of the status even when it
  // repeats the previous text.
  async function pick(ed, files, start = () => ed.press('Control+o')) {
    await ed.page.evaluate((marker) => window.tavrin.setStatus(marker), PICKING);
    const [chooser] = await Promise.all([ed.page.waitForEvent('filechooser'), start()]);
    assert.equal(chooser.isMultiple(), false);
    assert.equal(await chooser.element().getAttribute('accept'), '.tavrin,application/json');
    await chooser.setFiles(files);
  }
  const settled = (ed) => ed.page.waitForFunction((marker) => window.tavrin.status !== marker, PICKING);
  async function pickAndWait(ed, files) {
    await pick(ed, files);
    await settled(ed);
    return ed.status();
  }
  const jsonFile = (name, text = '{}') => ({ name, mimeType: 'application/json', buffer: Buffer.from(text) });

  it('a drawn diagram downloads as a .tavrin archive with UTC entry times, and opens again', () =>
    // Fourteen hours ahead of UTC: entry times from the local clock would be far off.
    session.scenario(async (ed) => {
      await ed.byTitle('Rectangle').click();
      await ed.click(100, 100);
      await ed.page.keyboard.type('Hello');
      await ed.press('Escape');
      await ed.byTitle('Ellipse').click();
      await ed.click(300, 220);
      await ed.press('Escape');
      assert.equal((await ed.shapes()).length, 2);
      assert.equal((await snap(ed)).dirty, true);
      const drawn = await json(ed);

      const startedAt = Date.now();
      const saved = await download(ed);
      const endedAt = Date.now();
      assert.equal(saved.name, 'Untitled.tavrin');
      assert.equal(await ed.status(), 'Saved Untitled.tavrin');
      const s = await snap(ed);
      assert.deepEqual([s.dirty, s.fileName, s.filePath], [false, 'Untitled.tavrin', null]);
      assert.equal(await ed.page.title(), 'Untitled.tavrin — Tavrin');

      const entries = zipDirectory(fs.readFileSync(saved.file));
      assert.deepEqual(entries.map((e) => [e.name, e.method, e.local.method]), [['document.json', 8, 8], ['mimetype', 8, 8]]);
      for (const e of entries) {
        assert.deepEqual([e.local.time, e.local.date], [e.time, e.date], `${e.name}: local and central header agree`);
        const stamped = dosAsUtc(e);
        assert.ok(stamped >= Math.floor(startedAt / 2000) * 2000 && stamped <= endedAt,
          `${e.name} is dated ${new Date(stamped).toISOString()}, saved between ${new Date(startedAt).toISOString()} and ${new Date(endedAt).toISOString()}`);
      }
      assert.equal(execFileSync('unzip', ['-p', saved.file, 'mimetype'], { encoding: 'latin1' }), 'application/vnd.tavrin.diagram');
      assert.equal(execFileSync('unzip', ['-p', saved.file, 'document.json'], { encoding: 'utf8' }),
        await ed.page.evaluate(() => window.tavrin.editor.saveJson()));
      assert.equal(normalized(saved.file), drawn, 'the native reader reads what was drawn');

      // Saved, the document is replaced without a question; after a change to the new one,
      // opening the download asks first.
      await ed.press('Control+n');
      assert.equal(await question(ed).count(), 0);
      assert.equal(await ed.status(), 'Started Untitled.tavrin');
      assert.equal((await ed.shapes()).length, 0);
      await addPage(ed);
      await pick(ed, saved.file);
      await question(ed).getByRole('button', { name: "Don't Save" }).click();
      await settled(ed);
      assert.equal(await ed.status(), `Opened ${path.basename(saved.file)}`);
      const reopened = await snap(ed);
      assert.deepEqual([reopened.dirty, reopened.fileName, reopened.filePath], [false, path.basename(saved.file), null]);
      assert.equal(await json(ed), drawn);
      assert.equal(await ed.page.title(), `${path.basename(saved.file)} — Tavrin`);
    }, { context: { timezoneId: 'Pacific/Kiritimati' } }));

  it('Save As of a named document downloads it under its name; Open from the title bar reads it back', () =>
    session.scenario(async (ed) => {
      await ed.openDocument(diagram([[shape('a', 100, 100, 120, 60, { text: 'Grüße — 概要 😀' }), shape('b', 400, 100, 120, 60),
        connector('ab', 'a', 'b', { label: 'yes' })]]), 'Org chart.tavrin');
      await ed.byTitle('Diamond').click();
      await ed.click(250, 300);
      await ed.byTitle('Select (V)').click();
      assert.equal((await snap(ed)).dirty, true);
      const drawn = await json(ed);

      const saved = await download(ed, () => ed.press('Control+Shift+s'));
      assert.equal(saved.name, 'Org chart.tavrin');
      const s = await snap(ed);
      assert.deepEqual([s.dirty, s.fileName, s.filePath], [false, 'Org chart.tavrin', null]);
      assert.equal(await ed.page.getByRole('status').textContent(), 'Saved Org chart.tavrin', 'shown in the status line');
      const entries = unzipSync(new Uint8Array(fs.readFileSync(saved.file)));
      assert.deepEqual(Object.keys(entries), ['document.json', 'mimetype']);
      assert.equal(strFromU8(entries.mimetype), 'application/vnd.tavrin.diagram');
      assert.equal(normalized(saved.file), drawn);

      // Changed after the save: opening the download asks first, then shows it at the start view.
      await ed.byTitle('Rectangle').click();
      await ed.click(100, 300);
      await ed.press('Escape');
      await pick(ed, saved.file, () => ed.titleBarButton('Open').click());
      await question(ed).getByRole('button', { name: "Don't Save" }).click();
      await settled(ed);
      assert.equal(await json(ed), drawn);
      const opened = await snap(ed);
      assert.deepEqual([opened.dirty, opened.canUndo, opened.zoom, opened.pan], [false, false, 1, { x: 48, y: 32 }]);
      assert.ok((await ed.drawnIds()).includes('ab'), 'the opened page is drawn');
    }));

  it('opens archives and JSON made elsewhere; a refused file leaves the open document as it was', () =>
    session.scenario(async (ed) => {
      const cliSaved = path.join(tmp, 'from-cli.tavrin');
      execFileSync(cli, ['save', fixture('hand-written.json'), cliSaved]);
      let zipLibraryMessage = '';
      try {
        unzipSync(fs.readFileSync(fixture('pk-garbage.tavrin')));
      } catch (e) {
        zipLibraryMessage = e.message;
      }
      assert.notEqual(zipLibraryMessage, '');

      // file, then what it leaves in the status line: a refusal, or null for "Opened" + its name
      // with the document the native reader reads from the same file.
      const rows = [
        [cliSaved, null],
        [fixture('pk-garbage.tavrin'), zipLibraryMessage],
        [fixture('hand-written.json'), null],
        [fixture('fuzz-seed/no-document.tavrin'), NOT_A_DIAGRAM],
        [fixture('foreign-layout.tavrin'), null],
        [fixture('bom-in-archive.tavrin'), NOT_A_DIAGRAM],
        [fixture('other-format.json'), NOT_A_DIAGRAM],
        [fixture('bom.json'), null],
        [fixture('truncated.json'), NOT_A_DIAGRAM],
      ];
      for (const [file, refusal] of rows) {
        const name = path.basename(file);
        const before = [await json(ed), await snap(ed)];
        const status = await pickAndWait(ed, file);
        const s = await snap(ed);
        if (refusal === null) {
          assert.equal(status, `Opened ${name}`);
          assert.equal(await json(ed), normalized(file), name);
          assert.deepEqual([s.fileName, s.filePath, s.dirty], [name, null, false], name);
        } else {
          assert.equal(status, refusal, name);
          assert.equal(await json(ed), before[0], `${name} leaves the document`);
          assert.deepEqual([s.fileName, s.filePath, s.dirty], [before[1].fileName, before[1].filePath, before[1].dirty], name);
        }
        assert.equal(await question(ed).count(), 0, 'a clean document is replaced without a question');
      }
    }));

  it('a download is named as suggested while the document keeps its name', () =>
    session.scenario(async (ed) => {
      const rows = [
        // picked file, suggested name, how the save is asked for
        ['notes', 'notes.tavrin', 'Control+s'],
        ['plan.json', 'plan.tavrin', 'Control+Shift+s'],
        ['a.b.c', 'a.b.tavrin', 'Save button'],
        ['Org chart.tavrin', 'Org chart.tavrin', 'Control+s'],
        ['Shout.TAVRIN', 'Shout.tavrin', 'Control+s'],
      ];
      for (const [picked, suggested, how] of rows) {
        assert.equal(await pickAndWait(ed, jsonFile(picked)), `Opened ${picked}`);
        await addPage(ed);
        const saved = await download(ed, () => (how === 'Save button' ? ed.titleBarButton('Save').click() : ed.press(how)));
        assert.equal(saved.name, suggested, picked);
        assert.equal(await ed.status(), `Saved ${suggested}`);
        const s = await snap(ed);
        assert.deepEqual([s.fileName, s.filePath, s.dirty], [picked, null, false], picked);
        assert.equal(JSON.parse(normalized(saved.file)).pages.length, 2, `${picked}: the download holds the added page`);
      }
    }));

  it('New asks about unsaved changes: Cancel keeps, Don\'t Save replaces, Save downloads first', () =>
    session.scenario(async (ed) => {
      // A clean document is replaced without asking.
      await ed.titleBarButton('New').click();
      assert.equal(await question(ed).count(), 0);
      assert.equal(await ed.status(), 'Started Untitled.tavrin');

      await addPage(ed);
      await ed.press('Control+n');
      const dialog = question(ed);
      await dialog.waitFor();
      assert.equal(await dialog.getAttribute('aria-modal'), 'true');
      assert.equal(await dialog.locator('p').textContent(), 'Do you want to save changes to Untitled.tavrin?');
      assert.deepEqual(await dialog.getByRole('button').allTextContents(), ['Save', "Don't Save", 'Cancel']);
      const focused = () => ed.page.evaluate(() => document.activeElement?.textContent);
      assert.equal(await focused(), 'Save');

      // Nothing answers it but its buttons; keys do not reach the editor behind it, and the
      // focus goes round inside it.
      await ed.press('Escape');
      await ed.page.mouse.click(5, VIEWPORT.height / 2);
      await ed.press('Control+z');
      assert.equal(await dialog.count(), 1);
      assert.equal(await pageCount(ed), 2, 'Ctrl+Z did not undo behind the question');
      for (const [key, expected] of [['Tab', "Don't Save"], ['Tab', 'Cancel'], ['Tab', 'Save'], ['Shift+Tab', 'Cancel']]) {
        await ed.press(key);
        assert.equal(await focused(), expected, `after ${key}`);
      }

      await dialog.getByRole('button', { name: 'Cancel' }).click();
      assert.equal(await dialog.count(), 0);
      assert.equal(await pageCount(ed), 2);
      assert.equal((await snap(ed)).dirty, true);
      assert.equal(await ed.status(), 'Started Untitled.tavrin');

      await ed.press('Control+n');
      await dialog.getByRole('button', { name: "Don't Save" }).click();
      assert.equal(await dialog.count(), 0, 'one question only');
      assert.equal(await pageCount(ed), 1);
      assert.equal(await ed.status(), 'Started Untitled.tavrin');

      // Save: the download comes first, then the new document.
      await addPage(ed);
      await addPage(ed);
      await ed.press('Control+n');
      const saved = await download(ed, () => dialog.getByRole('button', { name: 'Save', exact: true }).click());
      assert.equal(saved.name, 'Untitled.tavrin');
      assert.equal(JSON.parse(normalized(saved.file)).pages.length, 3);
      await ed.page.waitForFunction(() => window.tavrin.panels.pages.length === 1);
      assert.equal(await ed.status(), 'Started Untitled.tavrin');

      // A second request while the question is up shows one question; one answer is enough.
      await addPage(ed);
      await ed.page.evaluate(() => {
        window.tavrin.runPageCommand('file-new');
        window.tavrin.runPageCommand('file-new');
      });
      assert.equal(await ed.page.getByRole('dialog').count(), 1);
      await dialog.getByRole('button', { name: "Don't Save" }).click();
      assert.equal(await ed.page.getByRole('dialog').count(), 0);
      assert.equal(await pageCount(ed), 1);
    }));

  // A started document (New) counts as unsaved, an opened one as saved.
  it('a document started by New counts as unsaved and shows the mark, so the next New asks', () =>
    session.scenario(async (ed) => {
      await ed.press('Control+n');
      assert.equal(await ed.status(), 'Started Untitled.tavrin');
      assert.equal((await snap(ed)).dirty, true);
      await ed.page.getByRole('img', { name: 'Unsaved changes' }).waitFor({ timeout: 2000 });
      await ed.press('Control+n');
      assert.equal(await question(ed).count(), 1);
    }));

  it('Open reads the picked file before asking; Cancel keeps the open document', () =>
    session.scenario(async (ed) => {
      await addPage(ed);
      const kept = await json(ed);
      await pick(ed, jsonFile('incoming.json'));
      await question(ed).waitFor();
      await question(ed).getByRole('button', { name: 'Cancel' }).click();
      assert.equal(await json(ed), kept);
      const s = await snap(ed);
      assert.deepEqual([s.fileName, s.dirty], ['Untitled.tavrin', true]);
      assert.equal(await ed.status(), PICKING, 'a cancelled open says nothing');

      await pick(ed, jsonFile('incoming.json'));
      await question(ed).getByRole('button', { name: "Don't Save" }).click();
      await settled(ed);
      assert.equal(await ed.status(), 'Opened incoming.json');
      assert.equal(await pageCount(ed), 1);
    }));

  it('the window title and the question name the document by its file name', async () => {
    // Before the editor starts the title is the product's name alone.
    const context = await session.browser.newContext();
    const page = await context.newPage();
    await page.route('**/main.js', (route) => route.abort());
    await page.goto(session.url);
    assert.equal(await page.title(), 'Tavrin');
    await context.close();

    await session.scenario(async (ed) => {
      assert.equal(await ed.page.title(), 'Untitled.tavrin — Tavrin');
      const rows = [
        // file name, window title, name in the question
        ['plan.json', 'plan.json — Tavrin', 'plan.json'],
        ['  Org chart.tavrin ', 'Org chart.tavrin — Tavrin', 'Org chart.tavrin'],
        ['   ', 'Untitled — Tavrin', 'Untitled'],
        ['', 'Untitled — Tavrin', 'Untitled'],
        ['drafts\\report.tavrin', 'drafts\\report.tavrin — Tavrin', 'report.tavrin'],
        ['drafts/', 'drafts/ — Tavrin', 'drafts/'],
      ];
      for (const [fileName, title, shown] of rows) {
        await ed.page.evaluate((name) => window.tavrin.markSaved(name, null), fileName);
        assert.equal(await ed.page.title(), title, JSON.stringify(fileName));
        await addPage(ed);
        await ed.press('Control+n');
        assert.equal(await question(ed).locator('p').textContent(), `Do you want to save changes to ${shown}?`);
        await question(ed).getByRole('button', { name: 'Cancel' }).click();
      }
    });
  });
});
