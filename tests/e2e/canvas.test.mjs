// The canvas in real Chromium: drawing, connecting, moving, resizing, the marquee, groups,
// typing in place, wheel zoom and the right-click menu, driven with the mouse and keyboard and
// checked on screen and in the document the core holds.

import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { connector, diagram, readAids, shape, skipReason, useSession } from './browser.mjs';

const skip = skipReason();

describe('canvas in the browser', { skip }, () => {
  const session = useSession();
  const scenario = (run) => session.scenario(run);

  const rectOf = (o) => [o.x, o.y, o.w, o.h];

  it('draws each shape tool by a click, and a dragged size with the rectangle tool', () => scenario(async (ed) => {
    const editorField = ed.page.getByRole('textbox', { name: 'Shape text' });
    const rows = [
      // toolbar tooltip, kind, size, text, the in-place editor opens
      ['Rounded rectangle', 'round-rect', [80, 48], '', true],
      ['Rectangle', 'rect', [80, 48], '', true],
      ['Ellipse', 'ellipse', [132, 56], '', true],
      ['Diamond', 'diamond', [140, 90], 'Decision', false],
      ['Start / End', 'stadium', [132, 56], '', true],
      ['Text (T)', 'text', [120, 36], 'Text', true],
    ];
    for (const [i, [title, kind, [w, h], text, editing]] of rows.entries()) {
      const where = [40 + (i % 3) * 200, 60 + Math.floor(i / 3) * 160];
      await ed.byTitle(title).click();
      await assert.doesNotReject(() => ed.byTitle(title).and(ed.page.locator('.is-active')).waitFor({ timeout: 2000 }),
        `${title} is shown as the active tool`);
      await ed.click(...where);

      const shapes = await ed.shapes();
      assert.equal(shapes.length, i + 1, `${title}: one new shape`);
      const made = shapes.at(-1);
      assert.deepEqual([made.kind, made.x, made.y, made.w, made.h, made.text], [kind, ...where, w, h, text], title);
      const s = await ed.snapshot();
      assert.deepEqual(s.selection, [made.id], `${title}: the new shape is selected alone`);
      assert.equal(s.editingId, editing ? made.id : null, `${title}: in-place editing`);
      assert.equal(await editorField.isVisible(), editing, `${title}: the text field over the shape`);
      assert.ok((await ed.drawnIds()).includes(made.id), `${title}: drawn on the canvas`);
      if (editing) await ed.press('Escape');
    }

    // The tool stays after drawing; a drag gives the dragged size, not the smallest one.
    await ed.byTitle('Rectangle').click();
    await ed.drag([100, 400], [300, 520]);
    const dragged = (await ed.shapes()).at(-1);
    assert.deepEqual([dragged.kind, ...rectOf(dragged)], ['rect', 100, 400, 200, 120]);
    assert.equal((await ed.snapshot()).tool, 'shape');
  }));

  it('connects click-then-click and by dragging, never a shape to itself', () => scenario(async (ed) => {
    await ed.openDocument(diagram([[shape('a', 100, 100, 120, 60), shape('b', 400, 100, 120, 60)]]));
    await ed.byTitle('Connector (L)').click();
    await ed.button('Curve').click();

    await ed.click(160, 130);                    // press and release on a: a becomes the source
    assert.equal((await ed.snapshot()).pendingSource, 'a');
    await ed.click(300, 400);                    // empty canvas keeps the source
    await ed.hover(330, 300);
    const preview = (await readAids(ed.page)).previews;
    assert.equal(preview.length, 1, 'the connecting line follows the pointer');
    assert.deepEqual(preview.map((l) => [+l.x1, +l.y1, +l.x2, +l.y2]), [[160, 130, 330, 300]]);
    assert.equal((await ed.connectors()).length, 0, 'nothing connected yet, not even a to itself');

    await ed.click(460, 130);
    let lines = await ed.connectors();
    assert.equal(lines.length, 1);
    assert.deepEqual([lines[0].kind, lines[0].from, lines[0].to],
      ['curve', { shapeId: 'a', port: 'auto' }, { shapeId: 'b', port: 'auto' }]);
    assert.deepEqual((await ed.snapshot()).selection, [lines[0].id]);
    assert.equal((await ed.snapshot()).pendingSource, null);
    assert.ok((await ed.drawnIds()).includes(lines[0].id));

    await ed.drag([460, 130], [160, 130]);
    lines = await ed.connectors();
    assert.equal(lines.length, 2);
    assert.deepEqual([lines[1].from.shapeId, lines[1].to.shapeId], ['b', 'a']);
    assert.equal((await ed.snapshot()).tool, 'connector', 'the tool stays after connecting');
  }));

  it('moves a shape with grid snapping and a smart guide, shown while dragging, undone in one step', () => scenario(async (ed) => {
    const cases = [
      // grid only: the box's top-left corner lands on the grid
      { others: [], from: [60, 35], by: [5, 3], to: [16, 16], guides: [], start: [10, 10] },
      // the grid gives (96, 48), then the top edge snaps to the other's bottom edge at 50
      { others: [shape('o', 203, 0, 100, 50)], from: [50, 25], by: [100, 40], to: [96, 50], guides: [{ axis: 'y', at: 50 }], start: [0, 0] },
    ];
    for (const c of cases) {
      await ed.openDocument(diagram([[shape('m', ...c.start, 100, 50), ...c.others]], { snap: true }));
      const [fx, fy] = c.from;
      const a = await ed.at(fx, fy);
      const b = await ed.at(fx + c.by[0], fy + c.by[1]);
      await ed.page.mouse.move(a.x, a.y);
      await ed.page.mouse.down();
      await ed.page.mouse.move(b.x, b.y, { steps: 4 });
      assert.deepEqual((await readAids(ed.page)).guides, c.guides, 'guides while dragging');
      await ed.page.mouse.up();
      assert.deepEqual((await readAids(ed.page)).guides, [], 'guides go when the drag ends');

      const moved = await ed.object('m');
      assert.deepEqual([moved.x, moved.y], c.to);
      await ed.press('Control+z');
      const back = await ed.object('m');
      assert.deepEqual([back.x, back.y], c.start, 'one Undo returns the whole move');
      assert.equal((await ed.snapshot()).canUndo, false, 'the move was one step');
    }
  }));

  it('resizes by a handle: edges follow the pointer, the opposite ones stay, snapping when on', () => scenario(async (ed) => {
    const cases = [
      { snap: false, from: [200, 150], to: [260, 190], rect: [100, 100, 160, 90] },   // se
      { snap: false, from: [100, 125], to: [400, 125], rect: [176, 100, 24, 50] },    // w past the right edge
      { snap: false, from: [150, 100], to: [150, 40], rect: [100, 40, 100, 110] },    // n
      { snap: true, from: [200, 150], to: [263, 197], rect: [100, 100, 156, 92] },    // se onto grid lines
    ];
    for (const c of cases) {
      await ed.openDocument(diagram([[shape('a', 100, 100, 100, 50)]], { snap: c.snap }));
      await ed.click(150, 125);
      const handles = (await readAids(ed.page)).handles;
      assert.deepEqual(handles, [[100, 100], [150, 100], [200, 100], [200, 125], [200, 150], [150, 150], [100, 150], [100, 125]]
        .map(([x, y]) => ({ x, y })), 'eight handles of the selected shape');
      await ed.drag(c.from, c.to);
      assert.deepEqual(rectOf(await ed.object('a')), c.rect, `drag from ${c.from} to ${c.to}`);
      await ed.press('Control+z');
      assert.deepEqual(rectOf(await ed.object('a')), [100, 100, 100, 50], 'one Undo for the resize');
    }
  }));

  it('selects with the marquee, toggles with Shift, and ignores shapes it only touches', () => scenario(async (ed) => {
    await ed.openDocument(diagram([[shape('a', 100, 100, 60, 40), shape('b', 200, 100, 60, 40), shape('c', 300, 100, 60, 40),
      connector('ab', 'a', 'b')]]));
    const selection = async () => (await ed.snapshot()).selection;

    const a = await ed.at(90, 90);
    const b = await ed.at(270, 150);
    await ed.page.mouse.move(a.x, a.y);
    await ed.page.mouse.down();
    await ed.page.mouse.move(b.x, b.y, { steps: 3 });
    assert.deepEqual((await readAids(ed.page)).boxes, [{ x: 90, y: 90, w: 180, h: 60 }], 'the marquee is drawn');
    await ed.page.mouse.up();
    assert.deepEqual(await selection(), ['a', 'b'], 'shapes only, never the connector between them');

    await ed.drag([290, 90], [370, 150], { shift: true });
    assert.deepEqual(await selection(), ['a', 'b', 'c'], 'Shift adds');
    await ed.drag([190, 90], [270, 150], { shift: true });
    assert.deepEqual(await selection(), ['a', 'c'], 'Shift removes what is selected');
    await ed.drag([170, 90], [190, 90], { shift: true });
    assert.deepEqual(await selection(), ['a', 'c'], 'an empty Shift marquee keeps the selection');

    await ed.drag([360, 80], [380, 160]);
    assert.deepEqual(await selection(), [], 'touching the right edge of c is no hit');
    await ed.drag([90, 90], [200, 150]);
    assert.deepEqual(await selection(), ['a'], 'touching the left edge of b is no hit');
    await ed.click(500, 400);
    assert.deepEqual(await selection(), [], 'a press on empty canvas clears the selection');
  }));

  it('drags a whole group by one member; Shift-click drops the group; double click edits one member', () => scenario(async (ed) => {
    await ed.openDocument(diagram([[shape('g1', 100, 100, 60, 40, { groupId: 'g' }), shape('g2', 220, 100, 60, 40, { groupId: 'g' }),
      shape('x', 100, 300, 60, 40)]]));
    await ed.click(130, 120);
    assert.deepEqual((await ed.snapshot()).selection, ['g1', 'g2']);
    assert.deepEqual((await readAids(ed.page)).handles, [], 'no handles with two shapes selected');

    await ed.drag([130, 120], [170, 170]);
    const pos = async (id) => { const o = await ed.object(id); return [o.x, o.y]; };
    assert.deepEqual([await pos('g1'), await pos('g2'), await pos('x')], [[140, 150], [260, 150], [100, 300]]);
    await ed.press('Control+z');
    assert.deepEqual([await pos('g1'), await pos('g2')], [[100, 100], [220, 100]], 'one Undo for the group move');

    await ed.click(130, 320, { shift: true });
    assert.deepEqual((await ed.snapshot()).selection, ['g1', 'g2', 'x']);
    await ed.click(250, 120, { shift: true });
    assert.deepEqual((await ed.snapshot()).selection, ['x'], 'Shift-click on a member removes the whole group');

    await ed.doubleClick(250, 120);
    const s = await ed.snapshot();
    assert.deepEqual([s.selection, s.editingId], [['g2'], 'g2']);
  }));

  it('types in place, follows each keystroke, and undoes the typing in one step', () => scenario(async (ed) => {
    await ed.openDocument(diagram([[shape('d', 100, 100, 140, 90, { kind: 'diamond', text: 'Decision' })]]));
    await ed.doubleClick(170, 145);
    const field = ed.page.getByRole('textbox', { name: 'Shape text' });
    await field.waitFor();
    assert.equal(await field.evaluate((t) => t === document.activeElement), true, 'the field has the focus');
    assert.deepEqual(await field.boundingBox(), { ...(await ed.at(100, 100)), width: 140, height: 90 }, 'laid over the shape');

    await ed.page.keyboard.type('Ship it');
    assert.equal((await ed.object('d')).text, 'Ship it', 'the document follows the typing');
    assert.equal((await ed.snapshot()).spaceMode, false, 'a space typed in the field is a space');
    await ed.press('Escape');
    assert.equal(await field.count(), 0);
    const s = await ed.snapshot();
    assert.deepEqual([s.editingId, s.tool], [null, 'select']);
    assert.match(await ed.canvas.locator('[data-id="d"]').textContent(), /Ship it/);

    await ed.press('Control+z');
    assert.equal((await ed.object('d')).text, 'Decision', 'one Undo for all the typing');
    await ed.press('Control+Shift+z');
    assert.equal((await ed.object('d')).text, 'Ship it');

    // Drawn shapes: the draw and the typing are separate steps, and a press on the canvas ends
    // the edit (here the press also draws the next shape, as the tool stays).
    await ed.byTitle('Rounded rectangle').click();
    await ed.click(400, 300);
    await ed.page.keyboard.type('Hello');
    await ed.click(600, 300);
    await field.waitFor();
    await ed.page.keyboard.type('World');
    await ed.press('Escape');
    const texts = async () => (await ed.shapes()).map((o) => o.text);
    assert.deepEqual(await texts(), ['Ship it', 'Hello', 'World']);
    for (const expected of [['Ship it', 'Hello', ''], ['Ship it', 'Hello'], ['Ship it', ''], ['Ship it']]) {
      await ed.press('Control+z');
      assert.deepEqual(await texts(), expected);
    }
  }));

  it('zooms with Ctrl+wheel about the pointer, clamps at 3, and scrolls without Ctrl', () => scenario(async (ed) => {
    const under = async (p) => {
      const [box, s] = await Promise.all([ed.canvas.boundingBox(), ed.snapshot()]);
      return [(p.x - box.x - s.pan.x) / s.zoom, (p.y - box.y - s.pan.y) / s.zoom];
    };
    const p = await ed.at(300, 200);
    await ed.page.mouse.move(p.x, p.y);
    await ed.page.keyboard.down('Control');
    await ed.page.mouse.wheel(0, -100);
    await ed.page.waitForFunction(() => window.tavrin.snapshot.zoom !== 1);
    assert.ok(Math.abs((await ed.snapshot()).zoom - 1.08) < 1e-9);
    let [x, y] = await under(p);
    assert.ok(Math.abs(x - 300) < 1e-6 && Math.abs(y - 200) < 1e-6, `the point under the pointer stays: ${x}, ${y}`);

    for (let i = 0; i < 20; i++) await ed.page.mouse.wheel(0, -3);
    await ed.page.waitForFunction(() => window.tavrin.snapshot.zoom === 3);
    [x, y] = await under(p);
    assert.ok(Math.abs(x - 300) < 1e-6 && Math.abs(y - 200) < 1e-6, 'still fixed when clamped');
    await ed.page.mouse.wheel(0, 40);
    await ed.page.waitForFunction(() => window.tavrin.snapshot.zoom < 3);
    assert.ok(Math.abs((await ed.snapshot()).zoom - 3 / 1.08) < 1e-9, 'one step out per event, whatever its size');
    await ed.page.keyboard.up('Control');

    const before = await ed.snapshot();
    await ed.page.mouse.wheel(30, 50);
    await ed.page.waitForFunction((y0) => window.tavrin.snapshot.pan.y !== y0, before.pan.y);
    const after = await ed.snapshot();
    assert.equal(after.zoom, before.zoom, 'no zoom without Ctrl');
    assert.deepEqual([after.pan.x, after.pan.y], [before.pan.x - 30, before.pan.y - 50]);
  }));

  it('opens the right-click menu at the pointer, dims what cannot run, and closes it every way', () => scenario(async (ed) => {
    await ed.openDocument(diagram([[shape('a', 100, 100, 60, 40), shape('b', 200, 100, 60, 40)]]));
    const menu = ed.page.getByRole('menu');
    const item = (label) => menu.getByRole('menuitem', { name: new RegExp(`^${label}`) });
    const openAt = async (x, y) => {
      await ed.page.mouse.click(x, y, { button: 'right' });
      await menu.waitFor();
    };

    const p = await ed.at(130, 120);
    await openAt(p.x, p.y);
    assert.deepEqual((await ed.snapshot()).selection, [], 'a right click selects nothing');
    const box = await menu.boundingBox();
    assert.deepEqual([box.x, box.y], [p.x, p.y], 'top-left corner at the pointer');
    assert.ok(box.width >= 196);
    const texts = await menu.getByRole('menuitem').allTextContents();
    const labels = ['Bring to Front', 'Send to Back', 'Duplicate', 'Delete', 'Group', 'Ungroup'];
    assert.equal(texts.length, labels.length, texts.join(' | '));
    labels.forEach((label, i) => assert.ok(texts[i].trim().startsWith(label), `entry ${i + 1} is ${label}: ${texts[i]}`));
    assert.match(texts[2], /⌘D/, 'Duplicate shows its shortcut');
    for (const [name, enabled] of [['Bring to Front', true], ['Duplicate', false], ['Delete', false], ['Group', false], ['Ungroup', true]]) {
      assert.equal(await item(name).isEnabled(), enabled, name);
      const opacity = await item(name).evaluate((e) => getComputedStyle(e).opacity);
      assert.equal(opacity, enabled ? '1' : '0.45', `${name} dimmed when disabled`);
    }
    await item('Delete').click({ force: true });
    assert.equal(await menu.isVisible(), true, 'a disabled entry is inert');

    await menu.click({ button: 'right', position: { x: 10, y: 5 } });
    assert.equal(await menu.isVisible(), true, 'a right click on the menu does nothing');
    await ed.press('Escape');
    assert.equal(await menu.count(), 0, 'Escape closes');
    assert.equal((await ed.snapshot()).tool, 'select');

    // Near the bottom of the window the menu moves up to keep 8 pixels from the edge; across
    // there is room (the sidebar lies to the right of the canvas), so it stays at the pointer.
    const { height } = ed.page.viewportSize();
    const stage = await ed.canvas.boundingBox();
    const low = { x: stage.x + stage.width - 3, y: stage.y + stage.height - 3 };
    await openAt(low.x, low.y);
    const moved = await menu.boundingBox();
    assert.equal(moved.x, low.x);
    assert.equal(moved.y + moved.height, height - 8, 'kept 8 pixels off the bottom edge');
    await ed.page.mouse.click(stage.x + 20, stage.y + 20);
    assert.equal(await menu.count(), 0, 'a press outside closes');

    await openAt(p.x, p.y);
    await ed.page.mouse.wheel(0, 30);
    await menu.waitFor({ state: 'detached' });

    // With both shapes selected Group runs and closes the menu.
    await ed.press('Control+a');
    await openAt(p.x, p.y);
    assert.equal(await item('Group').isEnabled(), true);
    await item('Group').click();
    assert.equal(await menu.count(), 0);
    const [a, b] = await ed.shapes();
    assert.ok(a.groupId && a.groupId === b.groupId, 'grouped');
  }));
});
