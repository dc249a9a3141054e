// What the page would get from the browser alone, beside what the core gives it.
//
// On the very text the native benchmarks read (written by tavrin-bench-document), this times
// Node's JSON.parse, JSON.stringify(value, null, 2) and zlib's raw DEFLATE at level 6, and the
// WebAssembly core of the real build (parseDiagramJson, parseDiagramBytes, json(), jsonBytes(),
// saveJson(); the page passes bytes, which cross the boundary in one copy).
// With the native results of the same `make bench` run (Google Benchmark's JSON output) it
// prints the ratios against the core's targets.
//
//   node bench/node_json_bench.mjs [--bin DIR] [--wasm DIR] [--native FILE] [--out DIR]
//                                  [--sizes 1000,10000]
//
// Every figure is the median of repeated runs, after warm-up runs that let V8 optimise; the
// operations are timed in turns (see timeTogether).

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import v8 from 'node:v8';
import vm from 'node:vm';
import zlib from 'node:zlib';
import { asNumbers, asPath, median, readOptions, root } from './bench_support.mjs';

const require = createRequire(import.meta.url);

function options(argv) {
  const defaults = {
    bin: path.join(root, 'build/bin'),
    wasm: path.join(root, 'build/wasm'),
    native: path.join(root, 'build/bench/native.json'),
    out: path.join(root, 'build/bench'),
    sizes: [1000, 10000],
  };
  return readOptions(argv, defaults, { bin: asPath, wasm: asPath, native: asPath, out: asPath, sizes: asNumbers });
}

// A full garbage collection between timed runs, so each run starts from a clean heap and the
// garbage one operation leaves is not collected inside the time of the next (the native figures
// leave freeing out in the same way).
v8.setFlagsFromString('--expose-gc');
const collectGarbage = vm.runInNewContext('gc');


// Median milliseconds of each operation. The operations take turns, one run each per round
// (starting one further along every round), so that a busy machine or a garbage collection
// weighs on all of them alike and their ratios hold even when the absolute figures wander.
// Each op is { name, run, after }: the value run() returns goes to after(), outside the timing
// (freeing a core handle, for one).
function timeTogether(ops, { warmup = 2, minRounds = 9, minMs = 4000, maxRounds = 100 } = {}) {
  for (const op of ops) for (let i = 0; i < warmup; i++) (op.after ?? (() => {}))(op.run());
  collectGarbage();
  const samples = ops.map(() => []);
  let total = 0;
  for (let round = 0; round < maxRounds && (round < minRounds || total < minMs); round++) {
    for (let k = 0; k < ops.length; k++) {
      const i = (round + k) % ops.length;
      const t0 = process.hrtime.bigint();
      const value = ops[i].run();
      const ms = Number(process.hrtime.bigint() - t0) / 1e6;
      (ops[i].after ?? (() => {}))(value);
      collectGarbage();
      samples[i].push(ms);
      total += ms;
    }
  }
  return Object.fromEntries(ops.map((op, i) => [op.name, median(samples[i])]));
}

// Google Benchmark's JSON output: the median of each timed benchmark, in milliseconds, and the
// counters of the ones measured once. Keyed by "Name/shapes".
function readNative(file) {
  if (!fs.existsSync(file)) return null;
  const toMs = { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 };
  const out = {};
  for (const b of JSON.parse(fs.readFileSync(file, 'utf8')).benchmarks) {
    const [name, shapes] = b.name.split('/');
    const key = `${name}/${shapes}`;
    if (b.run_type === 'aggregate' && b.aggregate_name !== 'median') continue;
    if (b.run_type !== 'aggregate' && out[key]?.aggregate) continue;
    out[key] = { ...b, ms: b.real_time * toMs[b.time_unit], aggregate: b.run_type === 'aggregate' };
  }
  return out;
}

function documentText(o, shapes) {
  fs.mkdirSync(o.out, { recursive: true });
  const file = path.join(o.out, `document-${shapes}.json`);
  execFileSync(path.join(o.bin, 'tavrin-bench-document'), [String(shapes), file]);
  return fs.readFileSync(file);
}

const fmtMs = (ms) => (ms === undefined ? '-' : ms < 1 ? `${(ms * 1000).toFixed(1)} us` : `${ms.toFixed(2)} ms`);
const fmtBytes = (b) => (b >= 1e6 ? `${(b / 1e6).toFixed(2)} MB` : `${(b / 1e3).toFixed(1)} kB`);

function table(rows) {
  const widths = rows[0].map((_, c) => Math.max(...rows.map((r) => String(r[c]).length)));
  for (const [i, r] of rows.entries()) {
    console.log(r.map((cell, c) => (c === 0 ? String(cell).padEnd(widths[c]) : String(cell).padStart(widths[c]))).join('  '));
    if (i === 0) console.log(widths.map((w) => '-'.repeat(w)).join('  '));
  }
}

async function main() {
  const o = options(process.argv.slice(2));
  const createTavrinCore = require(path.join(o.wasm, 'tavrin-core.js'));
  const core = await createTavrinCore({ wasmBinary: fs.readFileSync(path.join(o.wasm, 'tavrin-core.wasm')) });
  const { zipSync, strToU8 } = require('fflate');
  const native = readNative(o.native);
  if (!native) console.log(`(no native results at ${o.native}: native columns left empty)`);

  const results = {};
  for (const shapes of o.sizes) {
    const bytes = documentText(o, shapes);
    const text = bytes.toString('utf8');
    const value = JSON.parse(text);
    const r = {};

    const deflated = zlib.deflateRawSync(bytes, { level: 6 }).length;
    const held = core.parseDiagramJson(text);
    if (!held.ok) throw new Error(`the core refused the benchmark document: ${held.message}`);
    const doc = held.document;
    const free = (res) => res.document.delete();
    const mtime = new Date(1700000000000);
    Object.assign(r, timeTogether([
      { name: 'parse', run: () => JSON.parse(text) },
      { name: 'stringify', run: () => JSON.stringify(value, null, 2) },
      { name: 'deflate', run: () => zlib.deflateRawSync(bytes, { level: 6 }) },
      { name: 'stringifyDeflate', run: () => zlib.deflateRawSync(Buffer.from(JSON.stringify(value, null, 2)), { level: 6 }) },
      { name: 'wasmReadText', run: () => core.parseDiagramJson(text), after: free },
      { name: 'wasmReadBytes', run: () => core.parseDiagramBytes(bytes, false), after: free },
      { name: 'wasmJson', run: () => doc.json() },
      { name: 'wasmJsonBytes', run: () => doc.jsonBytes() },
      { name: 'wasmSaveJson', run: () => doc.saveJson() },
      {
        name: 'pageSave',
        run: () => zipSync({
          'document.json': [doc.saveJsonBytes(), { level: 6, mtime }],
          mimetype: [strToU8('application/vnd.tavrin.diagram'), { level: 6, mtime }],
        }),
      },
    ]));
    const sameAsStringify = JSON.stringify(value, null, 2) === text;
    const sameFromWasm = doc.json() === text;
    doc.delete();

    const n = (name) => native?.[`${name}/${shapes}`];
    r.nativeRead = n('Read')?.ms;
    r.nativeWrite = n('WriteJson')?.ms;
    r.nativeSave = n('Save')?.ms;
    r.nativeMove = n('Move')?.ms;
    r.nativeCommit = n('MoveAndRecord')?.ms;
    r.historyBytes = n('History80Steps')?.history_80_bytes;
    r.copyBytes = n('History80Steps')?.doc_copy_bytes;
    const nativeTextBytes = n('Read')?.text_bytes;
    results[shapes] = r;

    console.log(`\n${shapes} shapes and ${shapes} connectors: ${fmtBytes(bytes.length)} of JSON text ` +
      `(native benchmarks read ${nativeTextBytes === undefined ? '?' : fmtBytes(nativeTextBytes)}), ` +
      `${fmtBytes(deflated)} deflated`);
    console.log(`JSON.stringify(JSON.parse(text), null, 2) gives the same text: ${sameAsStringify ? 'yes' : 'NO'}; ` +
      `the core's json() in WebAssembly gives the same text: ${sameFromWasm ? 'yes' : 'NO'}`);
    table([
      ['operation (median)', 'Node', 'core, native', 'core, WebAssembly'],
      ['read: JSON.parse | parseDiagramJson(text)', fmtMs(r.parse), fmtMs(r.nativeRead), fmtMs(r.wasmReadText)],
      ['read: parseDiagramBytes(bytes)', '', '', fmtMs(r.wasmReadBytes)],
      ['write: JSON.stringify(v, null, 2) | documentJson', fmtMs(r.stringify), fmtMs(r.nativeWrite), fmtMs(r.wasmJson)],
      ['write: jsonBytes() (UTF-8 bytes out)', '', '', fmtMs(r.wasmJsonBytes)],
      ['write: saveJson()', '', '', fmtMs(r.wasmSaveJson)],
      ['deflateRawSync level 6 of the text', fmtMs(r.deflate), '', ''],
      ['save: stringify + deflate | serializeDiagram', fmtMs(r.stringifyDeflate), fmtMs(r.nativeSave), ''],
      ['save in the page: saveJsonBytes() + fflate zipSync', '', '', fmtMs(r.pageSave)],
      ['one drag step (move one shape, unrecorded)', '', fmtMs(r.nativeMove), ''],
      ['recorded commit (move one shape + record)', '', fmtMs(r.nativeCommit), ''],
      ['heap of 80 single-shape undo steps', '', r.historyBytes === undefined ? '-' : fmtBytes(r.historyBytes), ''],
      ['heap of one more copy of the document', '', r.copyBytes === undefined ? '-' : fmtBytes(r.copyBytes), ''],
    ]);
  }

  const big = results[10000];
  if (!big) return;
  const ratio = (a, b) => (a === undefined || b === undefined ? undefined : a / b);
  // A ratio at most the limit, or (strict) a figure below it.
  const check = (value, limit, unit = 'x', strict = false) => [
    value === undefined ? '-' : `${value.toFixed(unit === 'x' ? 2 : 3)}${unit === 'x' ? 'x' : ` ${unit}`}`,
    `${strict ? '<' : '<='} ${limit}${unit === 'x' ? 'x' : ` ${unit}`}`,
    value === undefined ? '?' : (strict ? value < limit : value <= limit) ? 'met' : 'NOT met',
  ];
  console.log('\nTargets at 10,000 shapes (ratios within this run)');
  table([
    ['target', 'figure', 'limit', ''],
    ['read, native / JSON.parse', ...check(ratio(big.nativeRead, big.parse), 1.0)],
    ['read, WebAssembly (text) / JSON.parse', ...check(ratio(big.wasmReadText, big.parse), 1.5)],
    ['read, WebAssembly (bytes) / JSON.parse', ...check(ratio(big.wasmReadBytes, big.parse), 1.5)],
    ['JSON text, native / JSON.stringify', ...check(ratio(big.nativeWrite, big.stringify), 1.0)],
    ['JSON text, WebAssembly (string out) / JSON.stringify', ...check(ratio(big.wasmJson, big.stringify), 1.5)],
    ['JSON text, WebAssembly (bytes out) / JSON.stringify', ...check(ratio(big.wasmJsonBytes, big.stringify), 1.5)],
    ['whole save, native / (stringify + deflate)', ...check(ratio(big.nativeSave, big.stringifyDeflate), 1.2)],
    ['recorded commit, native', ...check(big.nativeCommit, 1, 'ms', true)],
    ['80 undo steps / one more document copy (heap)', ...check(ratio(big.historyBytes, big.copyBytes), 1.0, 'x', true)],
  ]);
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
