// The command table as the page reads it from the WebAssembly core: the rows the page runs, the
// states its controls show, and keys answered by the table, not by a copy of it in the page.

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

const ctrl = (key, extra = {}) => ({
  key, code: '', ctrl: true, meta: false, shift: false, alt: false, targetIsTextField: false, ...extra,
});

test('the page reads the table: its own rows, labels and tooltips', () => {
  const rows = new Map(core.commands().map((c) => [c.id, c]));
  // Every command the page registers today is one of its own rows.
  for (const id of ['file-new', 'file-open', 'file-open-recent', 'file-save', 'file-save-as'])
    assert.equal(rows.get(id)?.owner, 'page', id);
  assert.equal(rows.get('edit-undo').owner, 'core');
  assert.deepEqual(rows.get('edit-delete').keys, ['Delete', 'Backspace']);
  assert.equal(rows.get('file-save-as').accelerator, 'CmdOrCtrl+Shift+S');
  assert.equal(rows.get('arrange-align-left').tooltip, 'Align left');
  assert.equal(rows.get('tool-pan').tooltip, 'Pan (H or space)');
});

test('enabled and active states, and the panels\' marks, come from the core', () => {
  const editor = new core.Editor(1);
  try {
    editor.openJson(JSON.stringify({
      pages: [{
        id: 'p', name: 'P', layers: [
          { id: 'l1', name: 'L1', objects: [
            { type: 'shape', id: 'a', kind: 'rect', x: 0, y: 0, w: 50, h: 50, style: { fontWeight: 700 } },
            { type: 'shape', id: 'b', kind: 'rect', x: 100, y: 0, w: 50, h: 50 }] },
          { id: 'l2', name: 'L2', objects: [] }],
      }],
    }), 'x.tavrin', null);
    assert.deepEqual(editor.commandState('arrange-align-left'), { enabled: false, active: false });
    assert.equal(editor.commandState('no-such-command'), null);
    assert.equal(editor.commandState('tool-select').active, true);

    editor.keyDown(ctrl('a'), false, false);
    assert.equal(editor.commandState('arrange-align-left').enabled, true);
    const panels = editor.panels();
    assert.equal(panels.firstShape.bold, true);
    assert.equal(panels.canDeletePage, false);
    assert.deepEqual(panels.layers.map((l) => [l.canMoveDown, l.canMoveUp]), [[false, true], [true, false]]);

    // Ctrl+Shift+] types "}" on most keyboards: the key's place decides. Only inside the desktop
    // program, where it is the menu's accelerator.
    editor.pointerDown(25 + 48, 25 + 32, 0, false); // a alone, below b in its layer
    editor.pointerUp(25 + 48, 25 + 32, false);
    assert.equal(editor.keyDown(ctrl('}', { shift: true, code: 'BracketRight' }), false, false).document, false);
    const r = editor.keyDown(ctrl('}', { shift: true, code: 'BracketRight' }), false, true);
    assert.equal(r.suppressDefault, true);
    assert.deepEqual(JSON.parse(editor.documentJson()).pages[0].layers[0].objects.map((o) => o.id), ['b', 'a']);
  } finally {
    editor.delete();
  }
});
