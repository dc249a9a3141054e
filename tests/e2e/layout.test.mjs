// Auto-layout in real Chromium from the toolbar: "Layout ↓", "Layout →" and "Mind map" move the
// shapes on screen and in the document, keep the drawing's top-left corner, and one undo puts
// every shape back. The page's result is the same, to the last digit, as tavrin-cli's natively.

import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { connector, diagram, repo, shape, skipReason, useSession } from './browser.mjs';

const cli = path.join(repo, 'build', 'bin', 'tavrin-cli');
const skip = skipReason(!fs.existsSync(cli) && `tavrin-cli is missing (${cli}): run "make native"`);

// A small flowchart drawn anyhow: start -> check -> end, check -> fix -> check (a loop back),
// and a locked note on a second layer that belongs to nobody.
const FIXTURE = diagram([
  [
    shape('start', 500, 300, 120, 60, { text: 'Start' }),
    shape('check', 80, 90, 140, 70, { kind: 'diamond', text: 'Check' }),
    shape('end', 700, 60, 120, 60, { text: 'End' }),
    shape('fix', 300, 420, 120, 60, { text: 'Fix' }),
    connector('c1', 'start', 'check', { endArrow: 'arrow' }),
    connector('c2', 'check', 'end', { endArrow: 'arrow' }),
    connector('c3', 'check', 'fix', { endArrow: 'arrow' }),
    connector('c4', 'fix', 'check', { endArrow: 'arrow' }),
  ],
  { locked: true, objects: [shape('note', 620, 380, 100, 50, { text: 'Note' })] },
]);

const corners = (shapes) => Object.fromEntries(shapes.map((s) => [s.id, [s.x, s.y]]));
const topLeft = (at) => [Math.min(...Object.values(at).map((p) => p[0])), Math.min(...Object.values(at).map((p) => p[1]))];

describe('auto-layout in the browser', { skip }, () => {
  const session = useSession();
  const scenario = (run) => session.scenario(run);

  it('the three toolbar buttons lay out the page, keep its corner, and undo in one step each', () => scenario(async (ed) => {
    await ed.openDocument(FIXTURE);
    const before = corners(await ed.shapes());
    const drawnBox = () => ed.page.locator('.canvas-shapes > g[data-id="start"]').boundingBox();
    const startBox = await drawnBox();

    await ed.button('Layout ↓').click();
    const tb = corners(await ed.shapes());
    assert.deepEqual(topLeft(tb), topLeft(before));
    assert.ok(tb.start[1] < tb.check[1] && tb.check[1] < tb.end[1], 'ranks go down along the connectors');
    assert.equal(tb.note[1] + 25, tb.start[1] + 30, 'the locked note is laid out beside the root, centred on its rank');
    assert.notDeepEqual(await drawnBox(), startBox, 'the canvas shows the shape where it went');
    assert.equal((await ed.snapshot()).canUndo, true);
    await ed.page.screenshot({ path: path.join(os.tmpdir(), 'tavrin-layout-tb.png') });
    await ed.press('Control+z');
    assert.deepEqual(corners(await ed.shapes()), before, 'one undo puts every shape back');
    assert.deepEqual(await drawnBox(), startBox);
    assert.equal((await ed.snapshot()).canUndo, false);

    await ed.button('Layout →').click();
    const lr = corners(await ed.shapes());
    assert.ok(lr.start[0] < lr.check[0] && lr.check[0] < lr.end[0], 'ranks go right');
    await ed.press('Control+z');

    await ed.button('Mind map').click();
    const mind = corners(await ed.shapes());
    // The root is the first shape without an incoming connector: start; check 200 to its right
    // (both are as wide as their centres say: 120 and 140).
    assert.equal((mind.check[0] + 70) - (mind.start[0] + 60), 200);
    assert.equal((mind.end[0] + 60) - (mind.check[0] + 70), 200);
    assert.deepEqual(topLeft(mind), topLeft(before));
    await ed.page.screenshot({ path: path.join(os.tmpdir(), 'tavrin-layout-mind.png') });
    await ed.press('Control+z');
    assert.deepEqual(corners(await ed.shapes()), before);
  }));

  it('a selection of two or more is laid out alone, and the result matches the native build exactly', () => scenario(async (ed) => {
    await ed.openDocument(FIXTURE);
    await ed.press('Control+a');
    await ed.button('Layout ↓').click();
    const inPage = corners(await ed.shapes());

    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tavrin-layout-'));
    try {
      const file = path.join(dir, 'flow.json');
      fs.writeFileSync(file, JSON.stringify(FIXTURE));
      execFileSync(cli, ['layout', file, '--mode', 'tb', '-o', path.join(dir, 'out.tavrin')]);
      const normalized = JSON.parse(execFileSync(cli, ['normalize', path.join(dir, 'out.tavrin')]));
      const native = corners(normalized.pages[0].layers.flatMap((l) => l.objects).filter((o) => o.type === 'shape'));
      assert.deepEqual(inPage, native);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }

    // Two shapes selected: only they move.
    await ed.press('Control+z');
    const before = corners(await ed.shapes());
    await ed.click(before.fix[0] + 10, before.fix[1] + 10);
    await ed.click(before.end[0] + 10, before.end[1] + 10, { shift: true });
    assert.deepEqual((await ed.snapshot()).selection, ['fix', 'end']);
    await ed.button('Layout →').click();
    const after = corners(await ed.shapes());
    for (const id of ['start', 'check', 'note']) assert.deepEqual(after[id], before[id], `${id} stays`);
    assert.equal(after.fix[0], after.end[0], 'no connector between them: one column');
  }));
});
