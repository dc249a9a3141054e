// Templates and stencils through the WebAssembly core, as the page calls them, and a template
// started in the page matching the file the native tavrin-cli writes from it: the two builds of
// the core agree on every template.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { failUnderCI } from './ci.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const wasmDir = process.env.TAVRIN_WASM_DIR || path.join(repo, 'build', 'wasm');
const cliPath = process.env.TAVRIN_CLI || path.join(repo, 'build', 'bin', 'tavrin-cli');
const createTavrinCore = createRequire(import.meta.url)(path.join(wasmDir, 'tavrin-core.js'));
const core = await createTavrinCore({ wasmBinary: fs.readFileSync(path.join(wasmDir, 'tavrin-core.wasm')) });
const noCli = failUnderCI(fs.existsSync(cliPath) ? false : `no native program at ${cliPath} (make native)`);

// A document's JSON text with every id replaced by its number in order of first appearance.
function withoutIds(json) {
  const ids = new Map();
  return json.replace(/"([pslcg]_[0-9a-z]+)"/g, (_, id) => {
    if (!ids.has(id)) ids.set(id, ids.size);
    return `"#${ids.get(id)}"`;
  });
}

function withEditor(fn) {
  const editor = new core.Editor(1);
  try {
    return fn(editor);
  } finally {
    editor.delete();
  }
}

test('starting a template: unsaved, named after it, with no history; an unknown id changes nothing', () =>
  withEditor((editor) => {
    editor.runCommand('insert-page');
    assert.equal(editor.startTemplate('Mind map'), null);
    assert.equal(JSON.parse(editor.documentJson()).pages.length, 2, 'the open document stays');

    const report = editor.startTemplate('mind');
    assert.equal(report.pageChanged, true);
    const s = editor.state();
    assert.deepEqual([s.fileName, s.filePath, s.dirty, s.canUndo], ['Mind map.tavrin', null, true, false]);
    editor.pickStencil('text');
    assert.deepEqual([editor.state().tool, editor.state().activeStencil], ['text', 'text']);
  }));

test('a template started in the page is the file tavrin-cli new writes', { skip: noCli }, () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tavrin-templates-'));
  try {
    for (const { id } of core.templates()) {
      const file = path.join(dir, `${id}.tavrin`);
      execFileSync(cliPath, ['new', '--template', id, '-o', file]);
      const native = execFileSync(cliPath, ['normalize', file], { encoding: 'utf8' });
      const page = withEditor((editor) => {
        editor.startTemplate(id);
        return editor.documentJson();
      });
      assert.equal(withoutIds(page), withoutIds(native), id);
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
