// Files in an ordinary browser: Save is a download of the archive, Open is the browser's file
// picker, and New or Open ask the unsaved-changes question when there is something to lose.

import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { unzipSync, strFromU8 } from 'fflate';
import { connector, diagram, repo, shape, skipReason, startSession } from './browser.mjs';

const skip = skipReason();

describe('files in the browser', { skip }, () => {
  let session;
  let dir;
  before(async () => {
    session = await startSession();
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tavrin-e2e-'));
  });
  after(async () => {
    await session?.close();
    if (dir) fs.rmSync(dir, { recursive: true, force: true });
  });
  const scenario = (run) => session.scenario(run);

  // Runs an action that should start a download; answers the download.
  async function downloadOf(ed, action) {
    const [download] = await Promise.all([ed.page.waitForEvent('download', { timeout: 10000 }), action()]);
    return download;
  }

  // Picks a file in the browser's file picker opened by the Open button.
  async function openThroughPicker(ed, file) {
    const [chooser] = await Promise.all([ed.page.waitForEvent('filechooser', { timeout: 10000 }), ed.titleBarButton('Open').click()]);
    assert.equal(chooser.isMultiple(), false);
    assert.equal(await chooser.element().getAttribute('accept'), '.tavrin,application/json');
    await chooser.setFiles(file);
  }

  const pagesOf = (doc) => JSON.stringify(doc.pages);
  const unsaved = (ed) => ed.dialog('Unsaved changes');

  it('Save As downloads the archive, and Open reads the downloaded file back', () => scenario(async (ed) => {
    await ed.openDocument(diagram([[shape('a', 100, 100, 120, 60, { text: 'Grüße — 概要 😀' }), shape('b', 400, 100, 120, 60),
      connector('ab', 'a', 'b', { label: 'yes' })]]), 'Org chart.tavrin');
    await ed.byTitle('Diamond').click();
    await ed.click(250, 300);
    await ed.byTitle('Select (V)').click();
    assert.equal((await ed.snapshot()).dirty, true);
    const saved = await ed.document();

    const download = await downloadOf(ed, () => ed.press('Control+Shift+s'));
    assert.equal(download.suggestedFilename(), 'Org chart.tavrin');
    const s = await ed.snapshot();
    assert.deepEqual([s.dirty, s.fileName, s.filePath], [false, 'Org chart.tavrin', null]);
    assert.equal(await ed.status(), 'Saved Org chart.tavrin');
    assert.equal(await ed.page.getByRole('status').textContent(), 'Saved Org chart.tavrin', 'shown in the status line');

    const file = path.join(dir, 'Org chart.tavrin');
    await download.saveAs(file);
    const entries = unzipSync(new Uint8Array(fs.readFileSync(file)));
    assert.deepEqual(Object.keys(entries), ['document.json', 'mimetype']);
    assert.equal(strFromU8(entries.mimetype), 'application/vnd.tavrin.diagram');
    assert.equal(pagesOf(JSON.parse(strFromU8(entries['document.json']))), pagesOf(saved));

    // Start afresh (nothing to lose after the save), change something, and open the download.
    await ed.titleBarButton('New').click();
    assert.equal(await unsaved(ed).count(), 0, 'a saved document is left without asking');
    assert.equal((await ed.shapes()).length, 0);
    await ed.byTitle('Rectangle').click();
    await ed.click(100, 100);
    await ed.press('Escape');
    await openThroughPicker(ed, file);
    await unsaved(ed).getByRole('button', { name: "Don't Save" }).click();
    await ed.page.waitForFunction(() => window.tavrin.snapshot.fileName === 'Org chart.tavrin');
    assert.equal(pagesOf(await ed.document()), pagesOf(saved));
    const opened = await ed.snapshot();
    assert.deepEqual([opened.dirty, opened.canUndo, opened.zoom, opened.pan], [false, false, 1, { x: 48, y: 32 }]);
    assert.equal(await ed.status(), 'Opened Org chart.tavrin');
    assert.ok((await ed.drawnIds()).includes('ab'), 'the opened page is drawn');
  }));

  it('Save names the download from the file name, and a refused file leaves the document alone', () => scenario(async (ed) => {
    for (const [fileName, suggested, save] of [
      ['plan.json', 'plan.tavrin', () => ed.titleBarButton('Save').click()],
      ['notes', 'notes.tavrin', () => ed.press('Control+s')],
      ['a.b.c', 'a.b.tavrin', () => ed.titleBarButton('Save').click()],
      ['Untitled.tavrin', 'Untitled.tavrin', () => ed.press('Control+s')],
    ]) {
      await ed.openDocument(diagram([[shape('a', 100, 100, 60, 40)]]), fileName);
      const download = await downloadOf(ed, save);
      assert.equal(download.suggestedFilename(), suggested, fileName);
      assert.equal(await ed.status(), `Saved ${suggested}`);
      assert.equal((await ed.snapshot()).fileName, fileName, 'the file name stays');
    }

    const refused = path.join(repo, 'tests', 'fixtures', 'other-format.json');
    const before = { doc: await ed.document(), snap: await ed.snapshot() };
    const expected = await ed.page.evaluate((text) => {
      const probe = new window.tavrin.core.Editor(1);
      try {
        return probe.openBytes(new TextEncoder().encode(text), false, 'x', null).message;
      } finally {
        probe.delete();
      }
    }, fs.readFileSync(refused, 'utf8'));
    assert.ok(expected, 'the core refuses the fixture with a message');
    await openThroughPicker(ed, refused);
    await ed.page.waitForFunction((m) => window.tavrin.status === m, expected, { timeout: 5000 });
    assert.deepEqual(await ed.document(), before.doc);
    const after = await ed.snapshot();
    assert.deepEqual([after.fileName, after.dirty], [before.snap.fileName, before.snap.dirty]);
  }));

  it('New on a clean document switches without asking, and the started document counts as unsaved', () => scenario(async (ed) => {
    const firstPage = (await ed.snapshot()).currentPageId;
    await ed.titleBarButton('New').click();
    await ed.page.waitForFunction((id) => window.tavrin.snapshot.currentPageId !== id, firstPage);
    assert.equal(await unsaved(ed).count(), 0, 'nothing to lose, no question');
    assert.equal(await ed.status(), 'Started Untitled.tavrin');
    assert.equal((await ed.snapshot()).dirty, true, 'a started document is unsaved');
    await ed.page.getByRole('img', { name: 'Unsaved changes' }).waitFor({ timeout: 2000 });
    await ed.titleBarButton('New').click();
    await unsaved(ed).waitFor({ timeout: 2000 });
  }));

  it('New asks about unsaved changes: Cancel keeps, Don\'t Save switches, Save downloads first', () => scenario(async (ed) => {
    await ed.byTitle('Diamond').click();
    await ed.click(200, 200);
    await ed.byTitle('Select (V)').click();

    await ed.titleBarButton('New').click();
    const question = unsaved(ed);
    await question.waitFor();
    assert.equal(await question.getByRole('heading').textContent(), 'Unsaved changes');
    await question.getByText('Do you want to save changes to Untitled.tavrin?').waitFor();
    const buttons = (await question.getByRole('button').allTextContents()).map((t) => t.trim());
    assert.deepEqual(buttons, ['Save', "Don't Save", 'Cancel']);
    assert.equal(await question.getByRole('button', { name: 'Save', exact: true }).evaluate((b) => b === document.activeElement), true,
      'Save has the focus');

    // Neither Escape nor a press beside the dialog answers it, and the page behind takes no keys.
    await ed.press('Escape');
    await ed.page.mouse.click(5, 400);
    await ed.press('Delete');
    assert.equal(await question.isVisible(), true);
    assert.equal((await ed.shapes()).length, 1);

    await question.getByRole('button', { name: 'Cancel' }).click();
    assert.equal(await question.count(), 0);
    assert.equal((await ed.shapes()).length, 1, 'Cancel keeps the document');
    assert.equal((await ed.snapshot()).dirty, true);

    await ed.press('Control+n');
    await question.getByRole('button', { name: "Don't Save" }).click();
    await ed.page.waitForFunction(() => JSON.parse(window.tavrin.editor.documentJson()).pages[0].layers[0].objects.length === 0);
    assert.equal(await question.count(), 0, 'asked once');

    await ed.byTitle('Diamond').click();
    await ed.click(300, 200);
    await ed.titleBarButton('New').click();
    const download = await downloadOf(ed, () => question.getByRole('button', { name: 'Save', exact: true }).click());
    assert.equal(download.suggestedFilename(), 'Untitled.tavrin');
    const entries = unzipSync(new Uint8Array(fs.readFileSync(await download.path())));
    const kept = JSON.parse(strFromU8(entries['document.json'])).pages[0].layers[0].objects;
    assert.deepEqual(kept.map((o) => [o.kind, o.x, o.y]), [['diamond', 300, 200]], 'the saved file holds the drawing');
    await ed.page.waitForFunction(() => JSON.parse(window.tavrin.editor.documentJson()).pages[0].layers[0].objects.length === 0);
    assert.equal(await ed.status(), 'Started Untitled.tavrin');
  }));
});
