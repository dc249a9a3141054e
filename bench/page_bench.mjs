// The editor page under load, in real Chromium (headless, software compositing): what one
// pointer move costs while a shape is dragged on a big page, and how long a big file takes from
// being handed to the page to its first painted frame.
//
//   node bench/page_bench.mjs [--page DIR] [--out DIR] [--sizes 2000,10000] [--moves 40] [--opens 5]
//
// Per move (Chromium's own trace of the page, one move per frame):
//   script     the pointermove dispatch: the page's handler, the core's move step, patching the
//              canvas and the panels' re-render (microtasks run inside the dispatch), including
//              any style or layout the script forced;
//   layout     style recalculation and layout of the frame after the move;
//   paint      pre-paint, paint and rasterisation (raster runs on worker threads);
//   composite  layerisation, layer updates and the commit to the compositor.
// Each figure is the median over the timed moves, after warm-up moves that let V8 optimise.
// The display compositor's own drawing (another process) is not counted.
//
// First paint: a fresh page is handed the file's bytes (already in memory, as after reading the
// file) through window.tavrin.openBytes; the clock stops in a task posted from the next
// animation frame, which runs once that frame has been painted. Median over fresh pages.
//
// Figures only: nothing here passes or fails. The targets are printed beside them.

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { asNumbers, asPath, freshPage, median, openInPage, readOptions, root, VIEWPORT } from './bench_support.mjs';

const release = JSON.parse(fs.readFileSync(path.join(root, 'package.json'), 'utf8')).version;

function options(argv) {
  const defaults = { page: path.join(root, 'build', 'page'), out: path.join(root, 'build', 'bench'), sizes: [2000, 10000], moves: 40, opens: 5 };
  return readOptions(argv, defaults, { page: asPath, out: asPath, sizes: asNumbers, moves: Number, opens: Number });
}

// --- the documents -------------------------------------------------------------------------

const KINDS = ['rect', 'round-rect', 'ellipse', 'diamond', 'stadium'];
const FILLS = ['#eef3fb', '#ffffff', '#ffe3c2', '#fff4d6', '#d9efe8'];
const PITCH = { x: 180, y: 110 };
const SIZE = { w: 120, h: 60 };

// A page of `count` labelled shapes on a grid (a shape's size and spacing as people draw them),
// with connectors to the right neighbour of every third shape and to the one below every fifth:
// the file format's schema, as the page would read it from disk.
export function benchDocument(count) {
  const cols = Math.ceil(Math.sqrt(count * 1.6));
  const rows = Math.ceil(count / cols);
  const objects = [];
  const at = (i) => ({ x: 40 + (i % cols) * PITCH.x, y: 40 + Math.floor(i / cols) * PITCH.y });
  for (let i = 0; i < count; i++) {
    const { x, y } = at(i);
    objects.push({
      type: 'shape', id: `s_${i}`, kind: KINDS[i % KINDS.length], x, y, w: SIZE.w, h: SIZE.h, rotation: 0,
      text: `Step ${i + 1}`,
      style: { fill: FILLS[i % FILLS.length], stroke: '#16397a', strokeWidth: 1.75, fontFamily: "system-ui, 'Segoe UI', sans-serif",
        fontSize: 13, fontWeight: 500, fontStyle: 'normal', color: '#12233f', align: 'center' },
    });
  }
  const link = (id, a, b) => ({ type: 'connector', id, kind: 'elbow', from: { shapeId: `s_${a}`, port: 'auto' },
    to: { shapeId: `s_${b}`, port: 'auto' }, startArrow: 'none', endArrow: 'arrow', label: '',
    style: { stroke: '#16397a', strokeWidth: 1.5, dash: '' } });
  for (let i = 0; i < count; i++) {
    if (i % 3 === 0 && (i + 1) % cols !== 0 && i + 1 < count) objects.push(link(`c_r${i}`, i, i + 1));
    if (i % 5 === 0 && i + cols < count) objects.push(link(`c_d${i}`, i, i + cols));
  }
  const width = 80 + cols * PITCH.x;
  const height = 80 + rows * PITCH.y;
  const doc = {
    format: 'tavrin', version: 1, appVersion: release, currentPageId: 'p_bench',
    pages: [{ id: 'p_bench', name: 'Page 1', width, height, background: '#f7f4ee', grid: { size: 16, visible: true, snap: true }, guides: true,
      layers: [{ id: 'l_bench', name: 'Layer 1', visible: true, locked: false, objects }] }],
  };
  return { json: JSON.stringify(doc), shapes: objects.filter((o) => o.type === 'shape'), connectors: objects.length - count };
}

// --- the browser ---------------------------------------------------------------------------

// Two animation frames: the one that draws the last input, and one more, so each move has a
// frame of its own and the trace can be cut between moves.
const nextFrames = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

const TRACE_CATEGORIES = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'toplevel', 'v8.execute', '__metadata'];
const BUCKET = {
  UpdateLayoutTree: 'layout', Layout: 'layout',
  PrePaint: 'paint', Paint: 'paint', RasterTask: 'paint',
  Layerize: 'composite', UpdateLayer: 'composite', Commit: 'composite',
};

// Per-move figures from a trace. Pointer moves are dispatched at the start of a frame, so a
// move's work is: its script (every event dispatched for it, pointermove and the mousemove
// that follows, and the microtasks run after them), then the rendering steps of that frame up
// to its commit (steps nested in another are counted once), plus the raster tasks that run
// before the next move. The waiting frames the harness adds between moves are left out.
export function perMove(trace) {
  const events = (trace.traceEvents ?? trace).filter((e) => e.ph === 'X' && typeof e.dur === 'number').sort((a, b) => a.ts - b.ts);
  const moves = events.filter((e) => e.name === 'EventDispatch' && e.args?.data?.type === 'pointermove');
  if (moves.length === 0) throw new Error('no pointermove dispatch in the trace');
  const { pid, tid } = moves[0];
  const main = events.filter((e) => e.pid === pid && e.tid === tid);
  const dispatches = main.filter((e) => e.name === 'EventDispatch');
  const inDispatch = (e) => dispatches.some((d) => d !== e && e.ts >= d.ts && e.ts < d.ts + d.dur);
  const raster = events.filter((e) => e.pid === pid && e.name === 'RasterTask');

  return moves.map((move, i) => {
    const next = moves[i + 1]?.ts ?? Infinity;
    const figures = { script: 0, layout: 0, paint: 0, composite: 0 };
    const steps = main.filter((e) => e.ts >= move.ts && e.ts < next && BUCKET[e.name] && e.name !== 'RasterTask' && !inDispatch(e));
    const first = steps[0]?.ts ?? next;
    for (const e of main) {
      if (e.ts < move.ts || e.ts >= first) continue;
      if ((e.name === 'EventDispatch' || e.name === 'RunMicrotasks') && !inDispatch(e)) figures.script += e.dur / 1000;
    }
    let end = -Infinity;
    for (const e of steps) {
      if (e.ts < end) continue;  // nested in a step already counted
      figures[BUCKET[e.name]] += e.dur / 1000;
      end = e.ts + e.dur;
      if (e.name === 'Commit') break;
    }
    for (const e of raster) if (e.ts >= first && e.ts < next) figures.paint += e.dur / 1000;
    return figures;
  });
}

async function dragFigures(browser, url, doc, view, options) {
  const { context, page } = await freshPage(browser, url);
  try {
    await openInPage(page, doc.json);
    if (view === 'fit') await page.evaluate(() => window.tavrin.command('view-zoom-fit'));
    const canvas = await page.getByTestId('canvas').boundingBox();
    const s = await page.evaluate(() => window.tavrin.snapshot);
    // The shape nearest the middle of the canvas is dragged left and right across it.
    const centre = { x: (canvas.width / 2 - s.pan.x) / s.zoom, y: (canvas.height / 2 - s.pan.y) / s.zoom };
    const target = doc.shapes.reduce((best, o) => {
      const d = Math.hypot(o.x + o.w / 2 - centre.x, o.y + o.h / 2 - centre.y);
      return d < best.d ? { o, d } : best;
    }, { o: null, d: Infinity }).o;
    const screen = (x, y) => ({ x: canvas.x + s.pan.x + x * s.zoom, y: canvas.y + s.pan.y + y * s.zoom });
    const start = screen(target.x + target.w / 2, target.y + target.h / 2);
    const step = 24 * s.zoom;  // page units per move: past a grid line every move or two
    const position = (i) => {
      const k = i % 40;
      return start.x + step * (k < 20 ? k : 40 - k);
    };
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    const warmup = 10;
    for (let i = 1; i <= warmup; i++) {
      await page.mouse.move(position(i), start.y + (i % 2));
      await nextFrames(page);
    }
    const drawn = await page.evaluate(() => document.querySelectorAll('.canvas-shapes > g, .canvas-connectors > g').length);
    const gesture = await page.evaluate(() => window.tavrin.snapshot.gesture);
    if (gesture !== 'move') throw new Error(`the press did not start a move (gesture "${gesture}")`);
    await browser.startTracing(page, { categories: TRACE_CATEGORIES });
    for (let i = warmup + 1; i <= warmup + options.moves; i++) {
      await page.mouse.move(position(i), start.y + (i % 2));
      await nextFrames(page);
    }
    const trace = JSON.parse((await browser.stopTracing()).toString('utf8'));
    await page.mouse.up();
    const moves = perMove(trace);
    const m = (k) => median(moves.map((x) => x[k]));
    const browserWork = median(moves.map((x) => x.layout + x.paint + x.composite));
    const total = median(moves.map((x) => x.script + x.layout + x.paint + x.composite));
    return { zoom: s.zoom, drawn, moves: moves.length, script: m('script'), layout: m('layout'), paint: m('paint'), composite: m('composite'), browser: browserWork, total };
  } finally {
    await context.close();
  }
}

async function firstPaint(browser, url, doc, runs) {
  const samples = [];
  for (let r = 0; r < runs; r++) {
    const { context, page } = await freshPage(browser, url);
    try {
      await page.evaluate((text) => { window.__benchBytes = new TextEncoder().encode(text); }, doc.json);
      await nextFrames(page);
      samples.push(await page.evaluate(() => new Promise((resolve) => {
        const t0 = performance.now();
        const result = window.tavrin.openBytes(window.__benchBytes, false, 'bench.tavrin', null);
        const opened = performance.now() - t0;
        requestAnimationFrame(() => {
          const frame = performance.now() - t0;
          const channel = new MessageChannel();
          channel.port1.onmessage = () => resolve({ ok: result.ok, opened, frame, painted: performance.now() - t0 });
          channel.port2.postMessage(0);
        });
      })));
    } finally {
      await context.close();
    }
  }
  if (samples.some((s) => !s.ok)) throw new Error('the bench document was refused');
  return { runs, opened: median(samples.map((s) => s.opened)), frame: median(samples.map((s) => s.frame)), painted: median(samples.map((s) => s.painted)) };
}

// --- main ----------------------------------------------------------------------------------

async function main() {
  const o = options(process.argv.slice(2));
  if (!fs.existsSync(path.join(o.page, 'index.html'))) {
    console.log(`page bench skipped: the built page is missing (${o.page}); run "make page" first`);
    return;
  }
  const { launchChromium } = await import(path.join(root, 'tests', 'e2e', 'browser.mjs'));
  const { servePage } = await import(path.join(root, 'scripts', 'serve-page.mjs'));
  const server = await servePage(o.page, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launchChromium();
  const ms = (x) => `${x.toFixed(1)} ms`;
  const results = { drag: [], firstPaint: [] };
  try {
    console.log(`Chromium ${browser.version()}, headless, software compositing; viewport ${VIEWPORT.width}x${VIEWPORT.height}; medians`);
    console.log('per pointer move while dragging one shape, median ms (browser work = layout + paint + composite):');
    console.log('  shapes  connectors  view         in DOM   script   layout    paint  composite  browser    total   target');
    for (const size of o.sizes) {
      const doc = benchDocument(size);
      const target = size >= 10000 ? '<= 16 ms' : size <= 2000 ? '<= 5 ms' : '';
      for (const view of ['1', 'fit']) {
        const f = await dragFigures(browser, url, doc, view, o);
        results.drag.push({ shapes: size, connectors: doc.connectors, view, ...f });
        const viewText = view === '1' ? 'zoom 1' : `fit, ${f.zoom.toFixed(2)}`;
        console.log(`  ${String(size).padStart(6)}  ${String(doc.connectors).padStart(10)}  ${viewText.padEnd(11)}  ${String(f.drawn).padStart(6)}`
          + [f.script, f.layout, f.paint, f.composite, f.browser, f.total].map((x) => x.toFixed(2).padStart(9)).join('')
          + `   ${target}`);
      }
    }
    const biggest = Math.max(...o.sizes);
    const doc = benchDocument(biggest);
    const fp = await firstPaint(browser, url, doc, o.opens);
    results.firstPaint.push({ shapes: biggest, bytes: Buffer.byteLength(doc.json), ...fp });
    console.log(`file handed to first painted frame, ${biggest} shapes + ${doc.connectors} connectors (${(Buffer.byteLength(doc.json) / 1e6).toFixed(1)} MB JSON), ${fp.runs} fresh pages:`);
    console.log(`  openBytes returned after ${ms(fp.opened)}, next animation frame at ${ms(fp.frame)}, frame painted at ${ms(fp.painted)}`
      + `${biggest >= 10000 ? '   target: first paint <= 1000 ms' : ''}`);
  } finally {
    await browser.close();
    server.close();
  }
  fs.mkdirSync(o.out, { recursive: true });
  fs.writeFileSync(path.join(o.out, 'page.json'), JSON.stringify(results, null, 2));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) await main();
