// New from Template in the real desktop program on a private X display: the File menu's item
// opens the templates dialog, a chosen template starts an unsaved document that closing asks
// about, and Ctrl+S writes it as a file the command-line tool reads back with the template's shapes.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { brightness, launch, makeHome, pixelAt, readDocument, shapesOf, skipReason, startDisplay, waitFor } from './desktop.mjs';

const TITLE = (name) => `${name} — Tavrin`;

describe('templates in the desktop program', { skip: skipReason() }, () => {
  let screen;
  let home;
  let program;

  before(async () => {
    screen = await startDisplay();
    home = makeHome();
  });
  after(async () => {
    await program?.kill();
    await screen?.close();
    home?.remove();
  });

  // A dialog of the page dims the canvas behind it: an empty spot of the canvas, below and left
  // of the dialog in the middle, turns much darker while one is shown.
  const CANVAS_SPOT = [400, 700];
  const canvasBrightness = async () => brightness(await pixelAt(screen.display, ...CANVAS_SPOT));
  const waitForDimmed = (undimmed, what) =>
    waitFor(async () => {
      const now = await canvasBrightness();
      return program.running && now < undimmed - 40 && now > 40;
    }, what);
  const waitForUndimmed = (undimmed, what) => waitFor(async () => program.running && (await canvasBrightness()) > undimmed - 30, what);

  test('File > New from Template… opens the dialog; the chosen template is unsaved, and Ctrl+S writes it', async () => {
    program = launch(screen.display, home, []);
    await program.waitForTitle(TITLE('Untitled.tavrin'));
    const undimmed = await canvasBrightness();

    // File's second item, by keyboard: the first Down reaches the first item.
    await program.openMenu(16, 10);
    await program.keys('Down', 'Down', 'Return');
    await waitForDimmed(undimmed, 'the templates dialog');
    // The first template's button has the focus; the third is "Recruiting pipeline".
    await program.keys('Tab', 'Tab', 'Return');
    await program.waitForTitle(TITLE('Recruiting pipeline.tavrin'));
    await waitForUndimmed(undimmed, 'the dialog to close');

    // Started, not saved: closing the window asks. Cancel (after Save and Don't Save) keeps it.
    await program.chooseLastMenuItem(16, 10);
    await waitForDimmed(undimmed, 'the unsaved-changes question');
    await program.keys('Tab', 'Tab', 'Return');
    await waitForUndimmed(undimmed, 'the question to go');
    assert.ok(program.running, 'the window stayed');

    // No file yet: Ctrl+S asks where, suggesting the template's name.
    await program.keys('ctrl+s');
    const save = await program.waitForDialog();
    assert.equal(save.title, 'Save As');
    await program.keysIn(save.id, 'Return');
    const file = path.join(home.home, 'Recruiting pipeline.tavrin');
    await waitFor(() => fs.existsSync(file), 'the saved template');
    await program.waitForTitle(TITLE('Recruiting pipeline.tavrin'));

    const doc = await readDocument(file);
    assert.deepEqual(doc.pages.map((p) => p.name), ['Recruiting pipeline']);
    const shapes = shapesOf(doc);
    assert.deepEqual(shapes.map((s) => s.text.split('\n').pop()), [
      'Sourced', 'Screened', 'Interview', 'Submitted', 'Offer', 'Placed',
      'Ops manager', 'Safety lead', 'Superintendent', 'Project engineer',
    ]);
    assert.deepEqual(shapes.filter((s) => s.kind === 'note').map((s) => [s.w, s.h]), Array(4).fill([170, 120]));
    const connectors = doc.pages[0].layers[0].objects.filter((o) => o.type === 'connector');
    assert.deepEqual(connectors.map((c) => c.kind), Array(5).fill('straight'));

    // Saved: closing asks nothing.
    await program.chooseLastMenuItem(16, 10);
    assert.deepEqual(await program.ended(), { code: 0, signal: null });
  });
});
