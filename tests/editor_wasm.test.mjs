// The editor object of the WebAssembly core, driven as the page drives it: one call per input
// event, screen points relative to the canvas (the view starts at zoom 1, pan (48, 32)).

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import fs from 'node:fs';
import path from 'node:path';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const wasmDir = process.env.TAVRIN_WASM_DIR || path.join(repo, 'build', 'wasm');
const createTavrinCore = createRequire(import.meta.url)(path.join(wasmDir, 'tavrin-core.js'));
const core = await createTavrinCore({ wasmBinary: fs.readFileSync(path.join(wasmDir, 'tavrin-core.wasm')) });

const PAN = { x: 48, y: 32 };
// Screen point of a page point at zoom 1 and the start pan.
const at = (x, y) => [x + PAN.x, y + PAN.y];

function withEditor(fn) {
  const editor = new core.Editor(1);
  try {
    return fn(editor);
  } finally {
    editor.delete();
  }
}

const doc = (editor) => JSON.parse(editor.documentJson());
const objects = (editor) => doc(editor).pages[0].layers.flatMap((l) => l.objects);
const click = (editor, x, y, shift = false) => {
  editor.pointerDown(...at(x, y), 0, shift);
  return editor.pointerUp(...at(x, y), shift);
};
const drag = (editor, from, to, shift = false) => {
  editor.pointerDown(...at(...from), 0, shift);
  const moved = editor.pointerMove(...at(...to));
  const released = editor.pointerUp(...at(...to), shift);
  return { moved, released };
};
const key = (editor, k, mods = {}) =>
  editor.keyDown({ key: k, ctrl: false, meta: false, shift: false, alt: false, targetIsTextField: false, ...mods }, false, false);

function openWith(editor, objectsJson) {
  const r = editor.openJson(JSON.stringify({ pages: [{ id: 'p1', layers: [{ id: 'l1', objects: objectsJson }] }] }),
    'Test.tavrin', null);
  assert.equal(r.ok, true, r.message);
}

test('drawing, typing in place and one undo for the whole typing', () => withEditor((editor) => {
  editor.setTool('shape');
  const drawn = click(editor, 100, 100);
  assert.equal(drawn.document, true);
  assert.equal(drawn.editing, true);
  const [shape] = objects(editor);
  assert.deepEqual([shape.kind, shape.x, shape.y, shape.w, shape.h], ['round-rect', 100, 100, 80, 48]);
  assert.equal(editor.state().editingId, shape.id);

  for (const text of ['H', 'He', 'Hello']) editor.editText(text);
  assert.equal(objects(editor)[0].text, 'Hello');
  editor.endEditing();
  assert.equal(editor.state().editingId, null);

  editor.runCommand('edit-undo');
  assert.equal(objects(editor)[0].text, '', 'one undo takes the whole typed text back');
  editor.runCommand('edit-undo');
  assert.equal(objects(editor).length, 0, 'the next undo removes the drawn shape');
  assert.equal(editor.state().dirty, true);
}));

test('a drag snaps to the grid, is one undo step, and reports only what it touched', () => withEditor((editor) => {
  openWith(editor, [
    { id: 'a', x: 10, y: 10, w: 100, h: 50 },
    { id: 'b', x: 600, y: 600, w: 100, h: 50 },
    { id: 'far', x: 900, y: 100, w: 100, h: 50 },
    { type: 'connector', id: 'ab', from: { shapeId: 'a' }, to: { shapeId: 'b' } },
  ]);
  editor.pointerDown(...at(50, 30), 0, false);
  const moved = editor.pointerMove(...at(55, 33));
  assert.deepEqual(moved.objects.sort(), ['a', 'ab']);
  assert.equal(moved.orderChanged, false);
  editor.pointerUp(...at(55, 33), false);
  const a = objects(editor).find((o) => o.id === 'a');
  assert.deepEqual([a.x, a.y], [16, 16], 'the raw offset (5, 3) snaps the corner to (16, 16)');
  editor.runCommand('edit-undo');
  const back = objects(editor).find((o) => o.id === 'a');
  assert.deepEqual([back.x, back.y], [10, 10]);
}));

test('click-then-click connecting keeps the pending source across an empty click', () => withEditor((editor) => {
  openWith(editor, [
    { id: 'a', x: 0, y: 0, w: 100, h: 50 },
    { id: 'b', x: 300, y: 0, w: 100, h: 50 },
  ]);
  key(editor, 'l');
  assert.equal(editor.state().tool, 'connector');
  click(editor, 50, 25);            // press and release on the same shape: nothing yet
  assert.equal(objects(editor).length, 2);
  assert.equal(editor.state().pendingSource, 'a');
  click(editor, 200, 400);          // empty canvas: the source stays
  assert.equal(editor.state().pendingSource, 'a');
  editor.pointerMove(...at(250, 30));
  assert.equal(editor.state().gesture, 'connect');
  click(editor, 350, 25);
  const connectors = objects(editor).filter((o) => o.type === 'connector');
  assert.equal(connectors.length, 1);
  assert.deepEqual([connectors[0].from.shapeId, connectors[0].to.shapeId, connectors[0].kind], ['a', 'b', 'elbow']);
  assert.deepEqual(editor.state().selection, [connectors[0].id]);
  assert.equal(editor.state().pendingSource, null);
}));

test('wheel zoom clamps and keeps the page point under the pointer', () => withEditor((editor) => {
  const pointer = [400, 300];
  const pageBefore = { x: (pointer[0] - PAN.x) / 1, y: (pointer[1] - PAN.y) / 1 };
  let r;
  for (let i = 0; i < 40; i++) r = editor.wheel(...pointer, 0, -100, true);
  assert.equal(r.suppressDefault, true);
  const s = editor.state();
  assert.equal(s.zoom, 3);
  assert.ok(Math.abs((pointer[0] - s.pan.x) / s.zoom - pageBefore.x) < 1e-9);
  assert.ok(Math.abs((pointer[1] - s.pan.y) / s.zoom - pageBefore.y) < 1e-9);
  const scroll = editor.wheel(...pointer, 30, 0, false);
  assert.equal(scroll.suppressDefault, false);
  assert.equal(editor.state().pan.x, s.pan.x - 30);
  assert.equal(editor.state().zoom, 3);
}));

test('shortcuts run core commands and hand file commands to the page', () => withEditor((editor) => {
  openWith(editor, [
    { id: 'a', x: 0, y: 0, w: 100, h: 50 },
    { id: 'b', x: 300, y: 0, w: 100, h: 50 },
    { type: 'connector', id: 'ab', from: { shapeId: 'a' }, to: { shapeId: 'b' } },
  ]);
  assert.equal(key(editor, 'a', { ctrl: true }).suppressDefault, true);
  assert.deepEqual(editor.state().selection, ['a', 'b', 'ab']);
  const save = key(editor, 'S', { meta: true });
  assert.deepEqual([save.pageAction, save.suppressDefault], ['file-save', true]);
  assert.equal(key(editor, 'a', { ctrl: true, targetIsTextField: true }).suppressDefault, false);
  key(editor, 'd', { ctrl: true });
  assert.equal(objects(editor).length, 6, 'both shapes and their connector are copied');
  key(editor, 'Backspace');
  assert.equal(objects(editor).length, 3);
  key(editor, 'l');
  key(editor, 'Escape');
  assert.equal(editor.state().tool, 'select');
  const space = editor.keyDown({ key: ' ', ctrl: false, meta: false, shift: false, alt: false, targetIsTextField: false }, false, false);
  assert.equal(space.suppressDefault, true);
  editor.pointerDown(100, 100, 0, false);
  assert.equal(editor.state().gesture, 'pan');
  editor.pointerUp(100, 100, false);
  editor.keyUp(' ');
  assert.equal(editor.state().spaceMode, false);
}));

test('commands: not mine, unknown, grid toggle without an undo step', () => withEditor((editor) => {
  assert.equal(editor.runCommand('file-export-png').pageAction, 'file-export-png');
  assert.equal(editor.runCommand('view-palette-warm').pageAction, 'view-palette-warm');
  assert.equal(editor.runCommand('no-such-id').pageAction, '');
  const toggled = editor.runCommand('view-grid');
  assert.equal(toggled.dirty, true);
  assert.equal(doc(editor).pages[0].grid.visible, false);
  assert.equal(editor.state().canUndo, false);
  editor.runCommand('insert-page');
  assert.equal(doc(editor).pages.length, 2);
  assert.equal(doc(editor).pages[1].name, 'Page 2');
  editor.setViewport(800, 600);
  editor.runCommand('view-zoom-fit');
  assert.equal(editor.state().zoom, 800 / 1600);
}));

test('the right-click menu and its placement', () => withEditor((editor) => {
  const entries = editor.contextMenu();
  assert.deepEqual(entries.map((e) => e.id), ['cut-front', 'cut-back', '', 'cut-dup', 'cut-del', '', 'cut-group', 'cut-ungroup']);
  assert.deepEqual(entries.filter((e) => e.id).map((e) => e.enabled), [true, true, false, false, false, true]);
  assert.equal(entries[3].hint, '\u2318D');
  assert.deepEqual(core.contextMenuPosition(1000, 700, 200, 240, 1024, 768), { x: 816, y: 520 });
  assert.deepEqual(core.contextMenuPosition(3, 4, 200, 240, 150, 100), { x: 3, y: 4 });
}));

test('the scene and fragments draw what the report names', () => withEditor((editor) => {
  openWith(editor, [
    { id: 'a', x: 0, y: 0, w: 100, h: 50, text: 'A' },
    { id: 'b', x: 300, y: 0, w: 100, h: 50 },
    { type: 'connector', id: 'ab', from: { shapeId: 'a' }, to: { shapeId: 'b' } },
  ]);
  const scene = editor.scene(0, 0, -1, -1);
  assert.deepEqual(scene.shapes.map((f) => f.id), ['a', 'b']);
  assert.deepEqual(scene.connectors.map((f) => f.id), ['ab']);
  assert.match(scene.grid, /^<path /);
  const r = click(editor, 50, 25);
  assert.equal(r.aids, false);
  const selected = editor.fragments(['a', 'gone']);
  assert.match(selected[0].markup, /stroke="#d9822b"/);
  assert.deepEqual([selected[1].id, selected[1].markup], ['gone', '']);
  assert.ok(selected[0].w >= 100 && selected[0].h >= 50, 'a fragment carries the box of what it draws');
  assert.equal((editor.aids().match(/<rect /g) || []).length, 8, 'one selected shape shows eight handles');
}));

// embind's own string conversion pairs any surrogate with the unit after it: 'a\uD83Dxyz' came
// out as "a👸yz". Every text argument goes through one conversion that writes a lone surrogate
// as U+FFFD and leaves the next character alone.
test('text arguments keep the character after a lone surrogate', () => {
  const samples = [
    ['a\uD83Dxyz', 'a\uFFFDxyz'],   // lone high surrogate before text
    ['\uDC00b', '\uFFFDb'],          // lone low surrogate
    ['ab\uD800', 'ab\uFFFD'],        // high surrogate at the very end
    ['\uD83D\uDE00 ok', '\uD83D\uDE00 ok'],  // a proper pair stays one character
  ];
  const shape = (editor) => objects(editor).find((o) => o.id === 's');
  const connector = (editor) => objects(editor).find((o) => o.id === 'c');
  const bindings = [
    ['editText', (e, t) => { e.doubleClick(...at(50, 25)); e.editText(t); e.endEditing(); }, (e) => shape(e).text],
    ['formatShapes', (e, t) => { click(e, 50, 25); e.formatShapes('text', t); }, (e) => shape(e).text],
    ['formatConnectors', (e, t) => { key(e, 'a', { ctrl: true }); e.formatConnectors('label', t); }, (e) => connector(e).label],
    ['layerAction', (e, t) => e.layerAction('name', 'l1', t), (e) => doc(e).pages[0].layers[0].name],
    ['renamePage', (e, t) => e.renamePage('p1', t), (e) => doc(e).pages[0].name],
    ['openJson text', (e, t) => e.openJson(`{"pages": [{"id": "p1", "name": "${t}"}]}`, 'x', null), (e) => doc(e).pages[0].name],
    ['openJson file name', (e, t) => e.openJson('{}', t, null), (e) => e.state().fileName],
    ['openBytes file path', (e, t) => e.openBytes(new TextEncoder().encode('{}'), false, 'x', t), (e) => e.state().filePath],
    ['markSaved file name', (e, t) => e.markSaved(t, null, null), (e) => e.state().fileName],
    ['markSaved file path', (e, t) => e.markSaved('x', t, null), (e) => e.state().filePath],
  ];
  for (const [name, call, read] of bindings) {
    for (const [typed, want] of samples) {
      withEditor((editor) => {
        openWith(editor, [
          { id: 's', x: 0, y: 0, w: 100, h: 50 },
          { id: 't', x: 300, y: 0, w: 100, h: 50 },
          { type: 'connector', id: 'c', from: { shapeId: 's' }, to: { shapeId: 't' } },
        ]);
        call(editor, typed);
        assert.equal(read(editor), want, `${name}(${JSON.stringify(typed)})`);
      });
    }
  }
  const parsed = core.parseDiagramJson('{"pages": [{"name": "a\uD83Dxyz"}]}');
  assert.equal(parsed.ok, true);
  assert.equal(JSON.parse(parsed.document.json()).pages[0].name, 'a\uFFFDxyz', 'the core bindings too');
  parsed.document.delete();
  assert.throws(() => withEditor((editor) => editor.editText(42)), TypeError, 'a value that is not text is refused');
});

// A file may give a page any finite size and its grid any finite spacing; drawing the grid once
// added the spacing up to the width, which never ended at 1e20 and ran out of memory before
// that. The scene holds only the lines within the rectangle asked for, and a bounded count.
test('a crafted page size opens and its scene draws a bounded grid', () => withEditor((editor) => {
  const pages = [
    { width: 1e6, height: 1e6, grid: { size: 1 } },
    { width: 1e20, height: 1e20 },
    { width: 1.7e308, height: 1e308, grid: { size: 1e-300 } },
  ];
  const views = [[-800, -500, 3200, 2000], [5e19, 5e19, 3200, 2000], [0, 0, -1, -1]];
  for (const page of pages) {
    const opened = editor.openJson(JSON.stringify({ pages: [{ id: 'p1', ...page, layers: [{ id: 'l1', objects: [{ id: 'a' }] }] }] }),
      'Huge.tavrin', null);
    assert.equal(opened.ok, true, opened.message);
    for (const view of views) {
      const scene = editor.scene(...view);
      const lines = (scene.grid.match(/M /g) || []).length;
      assert.ok(lines <= 2 * 4097, `${JSON.stringify(page)} in ${view}: ${lines} lines`);
      assert.doesNotMatch(scene.grid + scene.paper, /null|NaN|Infinity/);
    }
  }
  // Seen at the origin, the grid holds exactly the lines of the view: x 0 to 2400 and y 0 to 1500.
  const scene = editor.scene(-800, -500, 3200, 2000);
  assert.equal((scene.grid.match(/ V /g) || []).length, 2401);
  assert.equal((scene.grid.match(/ H /g) || []).length, 1501);
}));

// Texts keep what the file holds; the canvas writes what XML cannot hold as U+FFFD.
test('the canvas fragments of texts with control characters hold none of them', () => withEditor((editor) => {
  openWith(editor, [
    { id: 'a', x: 0, y: 0, w: 200, h: 60, text: 'bell\u0007 nul\u0000 end', style: { fontFamily: 'Odd\u0001' } },
    { id: 'b', x: 300, y: 0, w: 100, h: 60 },
    { type: 'connector', id: 'c', from: { shapeId: 'a' }, to: { shapeId: 'b' }, label: 'esc\u001b' },
  ]);
  assert.equal(objects(editor)[0].text, 'bell\u0007 nul\u0000 end');
  const markup = editor.fragments(['a', 'c']).map((f) => f.markup).join('');
  assert.doesNotMatch(markup, /[\u0000-\u0008\u000b\u000c\u000e-\u001f]/);
  assert.match(markup, />bell\uFFFD nul\uFFFD end</);
  assert.match(markup, />esc\uFFFD</);
  assert.match(markup, /font-family="Odd\uFFFD"/);
}));
