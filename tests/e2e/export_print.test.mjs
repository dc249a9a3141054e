// Export and print in an ordinary browser, in real Chromium: the three exports arrive as
// downloads and are read by independent consumers (the PNG by a decoder written here on Node's
// zlib, the PDF by qpdf and poppler's tools); printing is checked in the PDF Chromium itself
// prints with the print media applied. An export or a print never touches the document.

import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { diagram, shape, skipReason, useSession } from './browser.mjs';

const TOOLS = ['qpdf', 'pdfinfo', 'pdfimages', 'pdftotext'];
const missingTool = TOOLS.find((t) => !fs.existsSync(`/usr/bin/${t}`));
const skip = skipReason(missingTool && `${missingTool} is missing: run scripts/bootstrap`);

const NO_SURFACE = 'Could not create a drawing surface.';

// --- an independent PNG reader -------------------------------------------------------------

// The header's size, the columns holding a pixel that is not opaque, and the colours of the
// first and the last pixel and of the pixels at `points` ([x, y] pairs), as #rrggbbaa. The
// scanlines are inflated and unfiltered here, so nothing of the browser's own decoding is
// trusted. An RGB image (colour type 2) is opaque.
function readPng(bytes, points = []) {
  const b = Buffer.from(bytes);
  assert.equal(b.subarray(0, 8).toString('hex'), '89504e470d0a1a0a', 'the PNG signature');
  const idat = [];
  let header;
  for (let at = 8; at < b.length; ) {
    const length = b.readUInt32BE(at);
    const type = b.toString('latin1', at + 4, at + 8);
    const data = b.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') header = { width: data.readUInt32BE(0), height: data.readUInt32BE(4), depth: data[8], colour: data[9], interlace: data[12] };
    if (type === 'IDAT') idat.push(data);
    at += 12 + length;
  }
  assert.ok(header, 'an IHDR chunk');
  assert.ok(header.depth === 8 && (header.colour === 6 || header.colour === 2) && header.interlace === 0, '8-bit RGB or RGBA');
  const channels = header.colour === 6 ? 4 : 3;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = header.width * channels;
  let previous = new Uint8Array(stride);
  const seeThrough = new Set();
  const hex = (line, x) => [...line.subarray(x * channels, x * channels + channels), ...(channels === 3 ? [255] : [])]
    .map((v) => v.toString(16).padStart(2, '0')).join('');
  let first;
  const at = points.map(() => undefined);
  for (let y = 0; y < header.height; y++) {
    const start = y * (stride + 1);
    const filter = raw[start];
    const line = new Uint8Array(raw.subarray(start + 1, start + 1 + stride));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0;
      const up = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let predictor = 0;
      if (filter === 1) predictor = a;
      else if (filter === 2) predictor = up;
      else if (filter === 3) predictor = (a + up) >> 1;
      else if (filter === 4) {
        const p = a + up - c;
        const [pa, pb, pc] = [Math.abs(p - a), Math.abs(p - up), Math.abs(p - c)];
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? up : c;
      }
      line[i] = (line[i] + predictor) & 255;
    }
    if (channels === 4) for (let i = 3; i < stride; i += 4) if (line[i] !== 255) seeThrough.add((i - 3) / 4);
    if (y === 0) first = hex(line, 0);
    points.forEach(([px, py], i) => { if (py === y) at[i] = hex(line, px); });
    previous = line;
  }
  return { width: header.width, height: header.height, seeThroughColumns: [...seeThrough].sort((a, b) => a - b),
    corners: [first, hex(previous, header.width - 1)], at };
}

// --- driving the page ---------------------------------------------------------------------

// What an export must leave alone.
const untouched = (ed) => ed.page.evaluate(() => {
  const { fileName, filePath, dirty } = window.tavrin.editor.state();
  return { fileName, filePath, dirty, json: window.tavrin.editor.documentJson() };
});

// Runs a menu command and waits for the status line to change from what it was.
async function runCommand(ed, id) {
  const before = await ed.status();
  await ed.page.evaluate((command) => window.tavrin.command(command), id);
  await ed.page.waitForFunction((text) => window.tavrin.status !== text, before, { timeout: 30000 });
  return ed.status();
}

// Runs an export command that is expected to download; answers the download's name and bytes.
async function exportDownload(ed, id) {
  const downloaded = ed.page.waitForEvent('download', { timeout: 30000 });
  const status = await runCommand(ed, id);
  const download = await downloaded;
  const bytes = fs.readFileSync(await download.path());
  return { name: download.suggestedFilename(), bytes, status };
}

// A document of one page of the given size with the given shapes.
function page(objects, size = {}) {
  const doc = diagram([objects]);
  Object.assign(doc.pages[0], size);
  return doc;
}

describe('export and print in the browser', { skip }, () => {
  const session = useSession();
  let tmp;
  before(() => {
    tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'tavrin-export-'));
  });
  after(() => fs.rmSync(tmp, { recursive: true, force: true }));

  const tool = (name, ...args) => execFileSync(name, args, { encoding: 'utf8' });
  const saved = (name, bytes) => {
    const file = path.join(tmp, name);
    fs.writeFileSync(file, bytes);
    return file;
  };

  // A page of 6000 by 4000 pixels, with a shape near its top and one near its bottom.
  const large = page([
    shape('high', 100, 60, 400, 120, { style: { fill: '#993366', stroke: '#993366' } }),
    shape('low', 2400, 1800, 400, 120, { style: { fill: '#336699', stroke: '#336699' } }),
  ], { width: 3000, height: 2000, background: '#102030' });
  const largeProbes = [
    { at: [600, 240], colour: '993366ff' },
    { at: [5200, 3720], colour: '336699ff' },
    { at: [3000, 2000], colour: '102030ff' },
  ];

  it('exports PNGs of the page at two pixels per unit, opaque, under the export name', () => session.scenario(async (ed) => {
    const paper = ['f7f4eeff', 'f7f4eeff']; // the default page background
    const cases = [
      { what: 'a new document', doc: null, expected: { name: 'Untitled.png', width: 3200, height: 2200 }, corners: paper },
      { what: 'content reaching x 1700', doc: page([shape('a', 1600, 100, 100, 60, { text: 'far' })], { background: '#102030' }), file: 'Far.tavrin',
        expected: { name: 'Far.png', width: 3464, height: 2200 }, corners: ['102030ff', '102030ff'] },
      // Half a pixel of the last column is covered: it is drawn half transparent.
      { what: 'a quarter-unit view box', doc: page([], { width: 10.25, height: 7, background: '#ff0000' }), file: 'Tiny.TAVRIN',
        expected: { name: 'Tiny.png', width: 21, height: 14 }, seeThrough: [20], corners: ['ff0000ff', undefined] },
      { what: 'a see-through background', doc: page([], { width: 3, height: 2, background: 'rgba(0, 0, 255, 0.5)' }), file: 'Glass',
        expected: { name: 'Glass.png', width: 6, height: 4 }, seeThrough: [0, 1, 2, 3, 4, 5], corners: ['0000ff80', '0000ff80'] },
      // Past an ordinary page's size the picture is drawn, read back and compressed a band at a
      // time: each shape must land at its own rows, the first band's and the last one's.
      { what: 'a large page', doc: large, file: 'Large.tavrin', expected: { name: 'Large.png', width: 6000, height: 4000 },
        corners: ['102030ff', '102030ff'], points: largeProbes },
      // Where the page cannot start a worker, the page's own thread compresses the bands.
      { what: 'a large page without workers', doc: large, file: 'Alone.tavrin', withoutWorkers: true,
        expected: { name: 'Alone.png', width: 6000, height: 4000 }, corners: ['102030ff', '102030ff'], points: largeProbes },
      { what: 'a large see-through page', doc: page([], { width: 3000, height: 2000, background: 'rgba(0, 0, 255, 0.5)' }), file: 'Sea',
        expected: { name: 'Sea.png', width: 6000, height: 4000 }, seeThrough: Array.from({ length: 6000 }, (_, i) => i), corners: ['0000ff80', '0000ff80'] },
    ];
    for (const c of cases) {
      if (c.doc) await ed.openDocument(c.doc, c.file);
      const before = await untouched(ed);
      await ed.page.evaluate((off) => {
        window.keptWorker ??= window.Worker;
        window.Worker = off ? undefined : window.keptWorker;
      }, !!c.withoutWorkers);
      const { name, bytes, status } = await exportDownload(ed, 'file-export-png');
      const png = readPng(bytes, (c.points ?? []).map((p) => p.at));
      assert.deepEqual({ name, width: png.width, height: png.height }, c.expected, c.what);
      assert.deepEqual(png.at, (c.points ?? []).map((p) => p.colour), `${c.what}: the pixels inside and between its shapes`);
      // The background covers the whole image, drawn at exactly two pixels per unit.
      assert.deepEqual(png.seeThroughColumns, c.seeThrough ?? [], `${c.what}: the page's background covers the image`);
      assert.equal(png.corners[0], c.corners[0], `${c.what}: the first pixel`);
      if (c.corners[1]) assert.equal(png.corners[1], c.corners[1], `${c.what}: the last pixel`);
      assert.equal(status, `Exported ${c.expected.name}`, c.what);
      assert.deepEqual(await untouched(ed), before, `${c.what}: the document is as it was`);
    }
  }));

  it('exports a PDF of one page, the PNG alone at one point per unit', () => session.scenario(async (ed) => {
    const cases = [
      { file: 'Untitled.tavrin', doc: null, expected: { name: 'Untitled.pdf', points: '1600 x 1100', pixels: [3200, 2200], corner: 'f7f4eeff' } },
      { file: 'Plan.TAVRIN', doc: page([shape('a', 100, 100, 160, 80, { text: 'Plan' })], { background: '#102030' }),
        expected: { name: 'Plan.pdf', points: '1600 x 1100', pixels: [3200, 2200], corner: '102030ff' } },
      // Not opaque (its last column is half covered): the image carries a soft mask.
      { file: 'Tiny.tavrin', doc: page([], { width: 10.25, height: 7, background: '#ff0000' }),
        expected: { name: 'Tiny.pdf', points: '10.5 x 7', pixels: [21, 14], corner: 'ff0000ff', mask: true } },
      { file: 'Large.tavrin', doc: large, expected: { name: 'Large.pdf', points: '3000 x 2000', pixels: [6000, 4000], corner: '102030ff', probes: largeProbes } },
    ];
    for (const c of cases) {
      if (c.doc) await ed.openDocument(c.doc, c.file);
      const { name, bytes, status } = await exportDownload(ed, 'file-export-pdf');
      assert.equal(name, c.expected.name);
      assert.equal(status, `Exported ${c.expected.name}`);
      const file = saved(name, bytes);
      assert.match(tool('qpdf', '--check', file), /No syntax or stream encoding errors found/);
      const info = tool('pdfinfo', file);
      assert.match(info, /^Pages:\s+1$/m, name);
      assert.match(info, new RegExp(`^Page size:\\s+${c.expected.points.replace('.', '\\.')} pts`, 'm'), name);
      assert.doesNotMatch(info, /^(Producer|Creator|Title):/m, `${name}: no document information`);
      // The PNG's alpha travels as the image's soft mask, listed on a row of its own.
      const rows = tool('pdfimages', '-list', file).trim().split('\n').slice(2).map((l) => l.trim().split(/\s+/));
      const images = rows.filter((r) => r[2] === 'image');
      assert.equal(images.length, 1, `${name}: one image`);
      const masks = rows.filter((r) => r[2] === 'smask');
      assert.equal(rows.length, 1 + masks.length, `${name}: nothing but the image and its mask`);
      assert.equal(masks.length, c.expected.mask ? 1 : 0, `${name}: a soft mask only for an image that is not opaque`);
      assert.deepEqual(images[0].slice(3, 5).map(Number), c.expected.pixels, `${name}: the image is the PNG's size`);
      assert.equal(tool('pdftotext', file, '-').trim(), '', `${name}: no text, only the picture`);
      // The picture itself, as poppler decodes it out of the PDF.
      const prefix = path.join(tmp, `${path.parse(name).name}-image`);
      tool('pdfimages', '-png', '-f', '1', '-l', '1', file, prefix);
      const probes = c.expected.probes ?? [];
      const extracted = readPng(fs.readFileSync(`${prefix}-000.png`), probes.map((p) => p.at));
      assert.deepEqual([extracted.width, extracted.height, extracted.corners[0]], [...c.expected.pixels, c.expected.corner], `${name}: the image`);
      assert.deepEqual(extracted.at, probes.map((p) => p.colour), `${name}: the pixels inside and between its shapes`);
    }
  }));

  it('exports the page\'s SVG text as UTF-8, named without the file\'s .tavrin, leaving unsaved edits unsaved', () => session.scenario(async (ed) => {
    await ed.openDocument(page([shape('a', 100, 100, 160, 80, { text: 'Größe ✓' }), shape('b', 400, 100, 160, 80)]), '.tavrin');
    await ed.click(480, 140);
    await ed.press('Delete');
    const before = await untouched(ed);
    assert.equal(before.dirty, true, 'an unsaved edit');
    const { name, bytes, status } = await exportDownload(ed, 'file-export-svg');
    assert.deepEqual(await untouched(ed), before);
    assert.equal(name, 'Diagram.svg');
    assert.equal(status, 'Exported Diagram.svg');
    const text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    assert.equal(text, await ed.page.evaluate(() => window.tavrin.editor.pageSvg(32, false)));
    assert.match(text, /viewBox="0 0 1600 1100" width="1600" height="1100"/);
    assert.match(text, /Größe ✓/);
  }));

  it('refuses a page too large for a drawing surface, with no download and the document kept', () => session.scenario(async (ed) => {
    await ed.openDocument(page([shape('a', 100, 100, 160, 80)], { width: 20000, height: 14000 }), 'Huge.tavrin');
    let downloads = 0;
    ed.page.on('download', () => downloads++);
    for (const id of ['file-export-png', 'file-export-pdf']) {
      await ed.page.evaluate(() => window.tavrin.setStatus('before'));
      const before = await untouched(ed);
      assert.equal(await runCommand(ed, id), NO_SURFACE, id);
      assert.deepEqual(await untouched(ed), before, id);
    }
    assert.equal(downloads, 0);
  }));

  // --- printing ---------------------------------------------------------------------------

  // The page's print command with window.print stubbed (headless Chromium has no dialog); the
  // page then prints the way a user's print dialog would, with the page's own page rule.
  async function printed(ed, label) {
    await ed.page.evaluate(() => {
      window.printCalls ??= 0;
      window.print = () => window.printCalls++;
    });
    const calls = await ed.page.evaluate(() => window.printCalls);
    await ed.press('Control+p');
    await ed.page.waitForFunction((n) => window.printCalls === n + 1, calls);
    await ed.page.emulateMedia({ media: 'print' });
    const file = saved(`${label}.pdf`, await ed.page.pdf({ preferCSSPageSize: true, printBackground: true }));
    await ed.page.emulateMedia({ media: 'screen' });
    const size = /^Page size:\s+([\d.]+) x ([\d.]+) pts/m.exec(tool('pdfinfo', file));
    return {
      pages: Number(/^Pages:\s+(\d+)$/m.exec(tool('pdfinfo', file))[1]),
      orientation: Number(size[2]) > Number(size[1]) ? 'portrait' : 'landscape',
      text: tool('pdftotext', file, '-'),
    };
  }

  it('without an application menu, the title bar\'s Export button lists the exports and printing, and a choice runs it', () =>
    session.scenario(async (ed) => {
      const button = ed.page.getByRole('button', { name: 'Export', exact: true });
      await button.click();
      const items = ed.page.getByRole('menuitem');
      assert.deepEqual(await items.allTextContents(), ['Export PNG…', 'Export SVG…', 'Export PDF…', 'Print…']);
      const downloaded = ed.page.waitForEvent('download', { timeout: 30000 });
      await ed.page.getByRole('menuitem', { name: 'Export SVG…' }).click();
      const download = await downloaded;
      assert.equal(download.suggestedFilename(), 'Untitled.svg');
      assert.match(fs.readFileSync(await download.path(), 'utf8'), /^<\?xml[^>]*>\s*<svg /);
      assert.equal(await items.count(), 0, 'the list closes on a choice');
      await ed.page.waitForFunction(() => window.tavrin.status === 'Exported Untitled.svg');
      // Escape closes it without running anything.
      await button.click();
      await ed.page.keyboard.press('Escape');
      assert.equal(await items.count(), 0);
    }));

  it('prints the cropped diagram alone, on one sheet in the orientation of its shape', () => session.scenario(async (ed) => {
    const cases = [
      { what: 'tall', objects: [shape('a', 100, 100, 300, 200, { text: 'Tall top' }), shape('b', 100, 700, 300, 200, { text: 'Tall foot' })],
        orientation: 'portrait', viewBox: '60 60 380 880', words: ['Tall top', 'Tall foot'] },
      { what: 'wide', objects: [shape('a', 100, 100, 200, 300, { text: 'Wide left' }), shape('b', 700, 100, 200, 300, { text: 'Wide right' })],
        orientation: 'landscape', viewBox: '60 60 880 380', words: ['Wide left', 'Wide right'] },
      { what: 'empty', objects: [], orientation: 'landscape', viewBox: '0 0 1600 1100', words: [] },
    ];
    for (const c of cases) {
      await ed.openDocument(page(c.objects), `${c.what}.tavrin`);
      const before = await untouched(ed);
      const statusBefore = await ed.status();
      const sheet = await printed(ed, c.what);
      assert.equal(sheet.pages, 1, c.what);
      assert.equal(sheet.orientation, c.orientation, c.what);
      for (const word of c.words) assert.ok(sheet.text.includes(word), `${c.what}: "${word}" is printed`);
      for (const editorText of [statusBefore, 'Page 1', 'Layer 1']) {
        assert.ok(!sheet.text.includes(editorText), `${c.what}: the editor's "${editorText}" is not printed`);
      }
      const elements = await ed.page.evaluate(() => {
        const sheetEl = document.getElementById('print-sheet');
        const svg = sheetEl.querySelector('svg');
        return {
          rule: document.getElementById('print-page-style').textContent,
          orientation: sheetEl.dataset.orientation,
          viewBox: svg.getAttribute('viewBox'),
          attributes: ['width', 'height', 'preserveAspectRatio', 'role', 'aria-label'].map((a) => svg.getAttribute(a)),
          shownOnScreen: getComputedStyle(sheetEl).display !== 'none',
        };
      });
      assert.deepEqual(elements, {
        rule: `@page { size: ${c.orientation}; margin: 0.5in; }`,
        orientation: c.orientation,
        viewBox: c.viewBox,
        attributes: [null, null, 'xMidYMid meet', 'img', 'Diagram'],
        shownOnScreen: false,
      }, c.what);
      assert.deepEqual(await untouched(ed), before, `${c.what}: the document is as it was`);
      assert.equal(await ed.status(), statusBefore, `${c.what}: a print says nothing in the status line`);
    }
  }));

  it('printing again reuses the one print sheet and page style', () => session.scenario(async (ed) => {
    await ed.openDocument(page([shape('a', 100, 100, 300, 800, { text: 'Once' })]), 'Twice.tavrin');
    await printed(ed, 'first');
    await ed.page.evaluate(() => {
      document.getElementById('print-sheet').marked = true;
      document.getElementById('print-page-style').marked = true;
    });
    await ed.openDocument(page([shape('a', 100, 100, 800, 300, { text: 'Again' })]), 'Twice.tavrin');
    await printed(ed, 'second');
    const seen = await ed.page.evaluate(() => ({
      sheets: document.querySelectorAll('#print-sheet').length,
      styles: document.querySelectorAll('#print-page-style').length,
      kept: document.getElementById('print-sheet').marked && document.getElementById('print-page-style').marked,
      sheetAtEndOfBody: document.body.lastElementChild.id,
      sheetHidden: document.getElementById('print-sheet').getAttribute('aria-hidden'),
      styleInHead: document.getElementById('print-page-style').parentElement === document.head,
      orientation: document.getElementById('print-sheet').dataset.orientation,
      calls: window.printCalls,
    }));
    assert.deepEqual(seen, { sheets: 1, styles: 1, kept: true, sheetAtEndOfBody: 'print-sheet', sheetHidden: 'true', styleInHead: true,
      orientation: 'landscape', calls: 2 });
  }));

  // --- inside the desktop program ---------------------------------------------------------

  // The host's side of the bridge, stood in for by a script in the page: it records every command
  // and answers dialog_save and write_file_bytes as the scenario sets (window.hostAnswers), and
  // everything else with success. The real host's save dialog is exercised by the desktop tests.
  function standInHost() {
    window.hostCalls = [];
    window.hostAnswers = { dialog_save: null, write_file_bytes: null };
    const reply = (command, args) => {
      window.hostCalls.push({ command, args });
      if (command === 'dialog_save') return { ok: true, value: window.hostAnswers.dialog_save };
      if (command === 'write_file_bytes' && window.hostAnswers.write_file_bytes) return { ok: false, error: window.hostAnswers.write_file_bytes };
      if (command === 'get_recent_files') return { ok: true, value: [] };
      return { ok: true, value: null };
    };
    window.webkit = { messageHandlers: { tavrin: { postMessage: async (text) => {
      const { command, args } = JSON.parse(text);
      return JSON.stringify(reply(command, args));
    } } } };
  }

  it('inside the host, asks for the target after making the bytes and writes them there', () => session.scenario(async (ed) => {
    await ed.context.addInitScript(standInHost);
    await ed.page.reload();
    await ed.page.waitForFunction(() => window.tavrin?.hostPresent && document.querySelector('.canvas-paper')?.childElementCount > 0);
    const filter = { png: { name: 'PNG image', extensions: ['png'] }, svg: { name: 'SVG', extensions: ['svg'] }, pdf: { name: 'PDF', extensions: ['pdf'] } };
    const signature = { png: '89504e47', svg: '3c3f786d', pdf: '25504446' };
    const WRITE_FAILED = 'Could not write /locked/Untitled.pdf: Permission denied (os error 13)';
    const cases = [
      { kind: 'png', chosen: '/home/ada/out/Chart.png', status: 'Exported Chart.png' },
      { kind: 'svg', chosen: 'C:\\Users\\ada\\Plan.svg', status: 'Exported Plan.svg' },
      { kind: 'pdf', chosen: null, status: 'before' }, // cancelled: nothing is said
      { kind: 'pdf', chosen: '/locked/Untitled.pdf', writeError: WRITE_FAILED, status: WRITE_FAILED },
    ];
    for (const c of cases) {
      await ed.page.evaluate(([chosen, writeError]) => {
        window.hostCalls = [];
        window.hostAnswers = { dialog_save: chosen, write_file_bytes: writeError ?? null };
        window.tavrin.setStatus('before');
      }, [c.chosen, c.writeError]);
      const before = await untouched(ed);
      await ed.page.evaluate((id) => window.tavrin.command(id), `file-export-${c.kind}`);
      const done = c.chosen === null ? 'dialog_save' : 'write_file_bytes';
      await ed.page.waitForFunction((last) => window.hostCalls.some((call) => call.command === last), done, { timeout: 30000 });
      await ed.page.waitForFunction((expected) => window.tavrin.status === expected, c.status).catch(() => undefined);
      const calls = await ed.page.evaluate(() => window.hostCalls
        .filter((call) => call.command === 'dialog_save' || call.command === 'write_file_bytes')
        .map(({ command, args }) => command === 'dialog_save' ? { command, args }
          : { command, path: args.path, start: args.contents.slice(0, 4).map((b) => b.toString(16).padStart(2, '0')).join('') }));
      const expectedCalls = [{ command: 'dialog_save', args: { title: 'Save As', default_name: `Untitled.${c.kind}`, filters: [filter[c.kind]] } }];
      if (c.chosen !== null) expectedCalls.push({ command: 'write_file_bytes', path: c.chosen, start: signature[c.kind] });
      assert.deepEqual(calls, expectedCalls, c.kind);
      assert.equal(await ed.status(), c.status, c.kind);
      assert.deepEqual(await untouched(ed), before, `${c.kind}: the document is as it was`);
    }

    // A page that cannot be drawn fails before any dialog opens.
    await ed.openDocument(page([], { width: 20000, height: 14000 }), 'Huge.tavrin');
    await ed.page.evaluate(() => {
      window.hostCalls = [];
      window.hostAnswers.dialog_save = '/home/ada/Huge.png';
    });
    assert.equal(await runCommand(ed, 'file-export-png'), NO_SURFACE);
    assert.deepEqual(await ed.page.evaluate(() => window.hostCalls.map((call) => call.command).filter((c) => c.startsWith('dialog') || c.startsWith('write'))), []);
  }));
});
