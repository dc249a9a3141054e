// The layout in the WebAssembly core against the native build: the same graph gives the same
// coordinates to the last bit, in both directions and for the mind map.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import fs from 'node:fs';
import path from 'node:path';
import { failUnderCI } from './ci.mjs';
import { flowchartGraph, treeGraph } from '../bench/layout_bench.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const wasmDir = process.env.TAVRIN_WASM_DIR || path.join(repo, 'build', 'wasm');
const native = path.join(repo, 'build', 'bin', 'tavrin-layout-bench');
const skip = failUnderCI((!fs.existsSync(native) && `${native} is missing: run "make native"`) ||
  (!fs.existsSync(path.join(wasmDir, 'tavrin-core.wasm')) && 'the WebAssembly build is missing: run "make wasm"') || false);

test('native and WebAssembly layouts agree exactly', { skip }, async () => {
  const createTavrinCore = createRequire(import.meta.url)(path.join(wasmDir, 'tavrin-core.js'));
  const core = await createTavrinCore({ wasmBinary: fs.readFileSync(path.join(wasmDir, 'tavrin-core.wasm')) });
  // Odd sizes, so that halves and separations are not all whole numbers.
  const sizeOf = (v) => [90 + (v * 37) % 113 + 0.25, 40 + (v * 53) % 71 + 0.5];
  const cases = [['tb', flowchartGraph(400, 7)], ['lr', flowchartGraph(250, 8)], ['mind', treeGraph(600, 9)]];
  for (const [mode, g] of cases) {
    const sizes = Array.from({ length: g.n }, (_, v) => sizeOf(v)).flat();
    const text = `${g.n} ${g.edges.length}\n${Array.from({ length: g.n }, (_, v) => sizeOf(v).join(' ')).join('\n')}\n` +
      `${g.edges.map((e) => e.join(' ')).join('\n')}\n`;
    const fromNative = JSON.parse(execFileSync(native, [mode, '1'], { input: text })).centres;
    const fromWasm = Array.from(core.layoutGraph(sizes, g.edges.flat(), mode));
    assert.equal(fromWasm.length, g.n * 2);
    assert.deepEqual(fromWasm, fromNative, mode);
  }
});
