// The WebAssembly core as the page loads it, checked in Node against the fixtures and against the
// native tavrin-cli, so the two builds of the core are held to the same text.
//
// TAVRIN_WASM_DIR picks the folder of tavrin-core.js (default build/wasm); TAVRIN_CLI the native
// program (default build/bin/tavrin-cli; the comparisons with it are skipped when it is absent).

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { unzipSync, zipSync, strToU8, strFromU8 } from 'fflate';
import { failUnderCI } from './ci.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const wasmDir = process.env.TAVRIN_WASM_DIR || path.join(repo, 'build', 'wasm');
const cliPath = process.env.TAVRIN_CLI || path.join(repo, 'build', 'bin', 'tavrin-cli');
const noCli = failUnderCI(fs.existsSync(cliPath) ? false : `no native program at ${cliPath} (make native)`);
// The release number's one home.
const VERSION = JSON.parse(fs.readFileSync(path.join(repo, 'package.json'), 'utf8')).version;

const loaderPath = path.join(wasmDir, 'tavrin-core.js');
assert.ok(fs.existsSync(loaderPath), `no WebAssembly core at ${loaderPath} (make wasm)`);
const createTavrinCore = createRequire(import.meta.url)(loaderPath);
const core = await createTavrinCore({ wasmBinary: fs.readFileSync(path.join(wasmDir, 'tavrin-core.wasm')) });

const NOT_A_DIAGRAM = 'This file is not a Tavrin diagram.';
const TOO_LARGE = 'This diagram is too large to open.';
const BOM = Uint8Array.of(0xef, 0xbb, 0xbf);

const fixturePath = (name) => path.join(repo, 'tests', 'fixtures', name);
const fixtureBytes = (name) => new Uint8Array(fs.readFileSync(fixturePath(name)));
const fixtureText = (name) => fs.readFileSync(fixturePath(name), 'utf8');
const golden = fixtureText('hand-written.normalized.json');
const goldenSaved = golden.replace('\n  "appVersion": "0.0.9",', `\n  "appVersion": "${VERSION}",`);

const concat = (...parts) => {
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
};

// Runs fn on the document of a successful read and releases the handle afterwards.
function withDocument(result, fn) {
  assert.equal(result.ok, true, `refused: ${result.message}`);
  try {
    return fn(result.document);
  } finally {
    result.document.delete();
  }
}

const jsonOf = (result) => withDocument(result, (doc) => doc.json());

function runCli(...args) {
  const r = spawnSync(cliPath, args, { encoding: 'utf8' });
  return { status: r.status, out: r.stdout, err: r.stderr };
}

function tempDir(t) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tavrin-wasm-test-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}

test('a JSON text reads to the normalised document, and its text reads back unchanged', () => {
  const first = core.parseDiagramJson(fixtureText('hand-written.json'));
  withDocument(first, (doc) => {
    assert.equal(doc.json(), golden);
    assert.equal(doc.pageCount(), 2);
    assert.equal(doc.currentPageId(), 'p_second');
    // Pretty and compact texts are the same document.
    assert.equal(jsonOf(core.parseDiagramJson(doc.json())), golden);
    assert.equal(jsonOf(core.parseDiagramJson(doc.compactJson())), golden);
    assert.deepEqual(JSON.parse(doc.compactJson()), JSON.parse(golden));
  });
});

test('saveJson stamps this release while the document keeps what it read', () => {
  assert.equal(core.appVersion(), VERSION);
  const pkg = JSON.parse(fs.readFileSync(path.join(repo, 'package.json'), 'utf8'));
  assert.equal(core.appVersion(), pkg.version, 'the core and the page disagree on the release');
  // The page's ZIP step refuses with the reader's own bound and sentences.
  assert.deepEqual(core.readLimits(), { maxDocumentTextBytes: 256 * 1024 * 1024, tooLarge: TOO_LARGE, notADiagram: NOT_A_DIAGRAM });

  withDocument(core.parseDiagramJson(fixtureText('hand-written.json')), (doc) => {
    assert.equal(doc.saveJson(), goldenSaved);
    assert.equal(doc.json(), golden);
  });
});

test('texts that are not diagrams are refused with the one message', () => {
  const refused = [
    ['empty text', ''],
    ['not JSON', 'diagram'],
    ['cut-off JSON', fixtureText('truncated.json')],
    ['JSON followed by more', '{} {}'],
    ['null', 'null'],
    ['a string', '"pages"'],
    ['a number', '1'],
    ['another format', fixtureText('other-format.json')],
    ['format as an object', '{"format": {}}'],
  ];
  for (const [what, text] of refused) {
    const r = core.parseDiagramJson(text);
    assert.equal(r.ok, false, what);
    assert.equal(r.message, NOT_A_DIAGRAM, what);
    assert.equal(r.document, undefined, what);
  }
  // Values that count as an absent format open.
  for (const format of ['""', 'false', '0', 'null', '"tavrin"']) {
    withDocument(core.parseDiagramJson(`{"format": ${format}}`), (doc) => assert.equal(doc.pageCount(), 1));
  }
});

test('a text past the size limit is refused, not read', () => {
  const big = new Uint8Array(256 * 1024 * 1024 + 1).fill(0x20);
  big.set(strToU8('{}'));
  const r = core.parseDiagramBytes(big, false);
  assert.equal(r.ok, false);
  assert.equal(r.message, TOO_LARGE);
});

test('bytes: a byte order mark is dropped from a plain file but spoils an archive entry', () => {
  const plain = fixtureBytes('hand-written.json');
  const marked = concat(BOM, plain);
  assert.deepEqual(fixtureBytes('bom.json'), marked);

  assert.equal(jsonOf(core.parseDiagramBytes(marked, false)), golden);
  assert.equal(jsonOf(core.parseDiagramBytes(plain, true)), golden);
  assert.equal(jsonOf(core.parseDiagramBytes(plain, false)), golden);
  const inArchive = core.parseDiagramBytes(marked, true);
  assert.equal(inArchive.ok, false);
  assert.equal(inArchive.message, NOT_A_DIAGRAM);

  // The same through an archive written by another tool, opened the way the page opens it.
  const entry = unzipSync(fixtureBytes('bom-in-archive.tavrin'))['document.json'];
  assert.deepEqual(entry, marked);
  assert.equal(core.parseDiagramBytes(entry, true).message, NOT_A_DIAGRAM);

  // Bytes reach the core as bytes: bad UTF-8 becomes U+FFFD, a mark after the start is text.
  const odd = concat(strToU8('{"appVersion": "a'), Uint8Array.of(0xff, 0xc3), strToU8('b'), BOM, strToU8('"}'));
  withDocument(core.parseDiagramBytes(odd, false), (doc) =>
    assert.equal(JSON.parse(doc.json()).appVersion, 'a\ufffd\ufffdb\ufeff'));
});

// Texts whose reading is fully determined (every page and layer has its id), chosen for the
// places where two compilers or C libraries could disagree: numbers, escapes, UTF-8 repair.
const page = (objects, extra = '') =>
  `{"pages": [{"id": "p", "layers": [{"id": "l", "objects": ${objects}}]${extra}}]}`;
const crossChecks = [
  ['hand-written fixture', fixtureBytes('hand-written.json')],
  ['fixture after a byte order mark', fixtureBytes('bom.json')],
  ['numbers', strToU8(page(`[
    {"id": "a", "x": 5e-324, "y": 1.7976931348623157e308, "w": 0.30000000000000004,
     "h": 123456789012345680000, "rotation": -1e-7,
     "style": {"fontSize": 4503599627370495.5, "strokeWidth": 9007199254740993, "fontWeight": -0}},
    {"id": "b", "x": 1e21, "y": 1e-6, "w": 2.5e-8, "h": 1e400, "rotation": 0.1e1}]`,
  ', "width": 1E2, "height": 12.50'))],
  ['escapes', strToU8(page(`[{"id": "\\u0000\\u001f\\u007f\\u2028\\u2029",
    "text": "\\ud800\\udc00 \\udfff \\ud800 \\\\ \\" \\/ \\b\\f\\n\\r\\t"}]`))],
  ['bad UTF-8', (() => {
    // a truncated sequence, a cut-off emoji, an encoded surrogate, an overlong slash
    const [head, tail] = page('[{"id": "x", "text": "@"}]').split('@');
    const bad = Uint8Array.of(0xe2, 0x82, 0x41, 0xf0, 0x9f, 0x98, 0xed, 0xa0, 0x80, 0xc0, 0xaf);
    return concat(strToU8(head), bad, strToU8(tail));
  })()],
  ['refused: cut-off', fixtureBytes('truncated.json')],
  ['refused: other format', fixtureBytes('other-format.json')],
];

test('the native tavrin-cli and the WebAssembly core give the same text', { skip: noCli }, (t) => {
  const dir = tempDir(t);
  crossChecks.forEach(([what, bytes], i) => {
    const file = path.join(dir, `case-${i}.json`);
    fs.writeFileSync(file, bytes);
    const native = runCli('normalize', file);
    const wasm = core.parseDiagramBytes(bytes, false);
    assert.equal(wasm.ok, !what.startsWith('refused'), `${what}: ${wasm.message}`);
    if (wasm.ok) {
      assert.equal(native.status, 0, `${what}: ${native.err}`);
      assert.equal(jsonOf(wasm), native.out, what);
    } else {
      assert.equal(native.status, 1, what);
      assert.equal(native.err, `${wasm.message}\n`, what);
      assert.equal(native.out, '', what);
    }
  });
});

test('a file saved by the native tavrin-cli opens with fflate and reads in the core', { skip: noCli }, (t) => {
  const dir = tempDir(t);
  const out = path.join(dir, 'saved.tavrin');
  const saved = runCli('save', fixturePath('hand-written.json'), out);
  assert.equal(saved.status, 0, saved.err);

  const seen = [];
  const entries = unzipSync(new Uint8Array(fs.readFileSync(out)), {
    filter: (f) => (seen.push([f.name, f.compression]), true),
  });
  assert.deepEqual(seen, [['document.json', 8], ['mimetype', 8]]);
  assert.deepEqual(Object.keys(entries), ['document.json', 'mimetype']);
  assert.equal(strFromU8(entries.mimetype), 'application/vnd.tavrin.diagram');

  // The native save and the core's saveJson write the same bytes.
  const documentJson = entries['document.json'];
  assert.equal(strFromU8(documentJson), goldenSaved);
  withDocument(core.parseDiagramBytes(documentJson, true), (doc) => {
    assert.equal(doc.json(), goldenSaved);
    assert.equal(doc.saveJson(), goldenSaved);
  });
});

test('an archive the page builds with fflate opens in the native tavrin-cli', { skip: noCli }, (t) => {
  const dir = tempDir(t);
  const text = withDocument(core.parseDiagramJson(fixtureText('hand-written.json')), (doc) => doc.saveJson());
  const file = path.join(dir, 'from-page.tavrin');
  fs.writeFileSync(file, zipSync({
    'document.json': [strToU8(text), { level: 6 }],
    mimetype: [strToU8('application/vnd.tavrin.diagram'), { level: 6 }],
  }));
  const native = runCli('normalize', file);
  assert.equal(native.status, 0, native.err);
  assert.equal(native.out, goldenSaved);
});

// What XML parsers and librsvg accept: a text holding U+0007 or U+0000 made the whole page SVG
// unreadable (so PNG and PDF export of it failed), and an overflowing number came out as "null".
test('the page SVG of texts with control characters and of extreme numbers is XML that xmllint and librsvg read', (t) => {
  const dir = tempDir(t);
  const page = (extra, objects) => JSON.stringify({ pages: [{ id: 'p', ...extra, layers: [{ id: 'l', objects }] }] });
  const controls = page({ width: 600, height: 200 }, [
    { id: 'a', x: 10, y: 10, w: 200, h: 60, text: 'bell\u0007 nul\u0000 end', style: { fontFamily: 'Odd\u0001' } },
    { id: 'b', x: 300, y: 10, w: 100, h: 60 },
    { type: 'connector', id: 'c', from: { shapeId: 'a' }, to: { shapeId: 'b' }, label: 'esc\u001b' },
  ]);
  const extreme = page({ width: 1.7e308, height: 1.7e308 }, [
    { id: 'a', x: 1.7e308, y: -1.7e308, w: 1.7e308, h: 1.7e308, text: 'x', style: { fontSize: 1e308, strokeWidth: 1e308 } },
    { id: 'b', x: -1.7e308, y: 0, kind: 'cloud' },
    { type: 'connector', id: 'c', from: { shapeId: 'a' }, to: { shapeId: 'b' }, label: 'far', style: { fontSize: 1e308 } },
  ]);
  const xmllint = (svg) => spawnSync('xmllint', ['--noout', '-'], { input: svg, encoding: 'utf8' });

  withDocument(core.parseDiagramJson(controls), (doc) => {
    assert.equal(JSON.parse(doc.json()).pages[0].layers[0].objects[0].text, 'bell\u0007 nul\u0000 end', 'the document keeps its text');
    const svg = doc.pageSvg(0, 32, false);
    assert.match(svg, />bell\uFFFD nul\uFFFD end</);
    const parsed = xmllint(svg);
    assert.equal(parsed.status, 0, parsed.stderr || String(parsed.error));
    const file = path.join(dir, 'controls.svg');
    fs.writeFileSync(file, svg);
    const drawn = spawnSync('rsvg-convert', ['-o', path.join(dir, 'controls.png'), file], { encoding: 'utf8' });
    assert.equal(drawn.status, 0, drawn.stderr || String(drawn.error));
  });
  withDocument(core.parseDiagramJson(extreme), (doc) => {
    for (const [padding, crop] of [[32, false], [1e308, false], [1e308, true]]) {
      const svg = doc.pageSvg(0, padding, crop);
      assert.doesNotMatch(svg, /null|NaN|Infinity/, `padding ${padding}, crop ${crop}`);
      const parsed = xmllint(svg);
      assert.equal(parsed.status, 0, parsed.stderr || String(parsed.error));
    }
  });
});
