// Auto-layout against other layout tools, on the same seeded graphs:
//
//   node bench/layout_bench.mjs [--bin DIR] [--wasm DIR] [--page DIR] [--out DIR]
//                               [--sizes 50,200,1000,3000] [--trees 1000,10000] [--runs 5]
//                               [--timeout 120]
//
// Graphs: "flowchart-like" graphs of N nodes of 140 by 64 with about 1.3 N edges, mostly between
// nodes near each other in creation order, about 8 % of them pointing backwards; and random
// trees for the mind map. Laid out by our layout natively (tavrin-layout-bench) and as
// WebAssembly in Node (the core's layoutGraph), by Graphviz's `dot -Tjson` (a process per run, so
// its time includes start-up and reading the text), and by dagre and elkjs in Node, all with node
// separation 48, rank separation 72, edge separation 24 and margins 48, top to bottom. The trees
// are laid out by our mind map (a tidy tree growing to the right) and by the others as layered
// graphs. Times are medians over the runs after a warm-up; a tool that takes longer than the
// time-out is shown as such.
//
// Quality is computed the same way from every tool's node centres: crossings (pairs of edges
// without a shared end whose straight segments between node centres cross), total edge length
// (sum of those segments) and area (the bounding box of the node rectangles).
//
// Last, the page in Chromium: a 1,000-node graph as shapes and connectors, the "Layout ↓" button
// pressed, and the time until the result is painted.
//
// Figures only: nothing here passes or fails. The targets are printed beside them.

import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { asNumbers, asPath, freshPage, median, openInPage, readOptions, root } from './bench_support.mjs';

const require = createRequire(import.meta.url);
const W = 140, H = 64;
const SEP = { node: 48, rank: 72, edge: 24, margin: 48 };

function options(argv) {
  const defaults = {
    bin: path.join(root, 'build', 'bin'), wasm: path.join(root, 'build', 'wasm'), page: path.join(root, 'build', 'page'),
    out: path.join(root, 'build', 'bench'), sizes: [50, 200, 1000, 3000], trees: [1000, 10000], runs: 5, timeout: 120,
  };
  return readOptions(argv, defaults,
    { bin: asPath, wasm: asPath, page: asPath, out: asPath, sizes: asNumbers, trees: asNumbers, runs: Number, timeout: Number });
}

// --- graphs -----------------------------------------------------------------------------------

function lcg(seed) {
  let s = BigInt(seed);
  return () => {
    s = (s * 6364136223846793005n + 1442695040888963407n) & 0xffffffffffffffffn;
    return Number(s >> 33n) / 2 ** 31;
  };
}

// Each node after the first hangs under one of the few before it; further edges, up to 1.3 N in all, join
// near neighbours forwards; then about 8 % of all edges are turned to point backwards.
export function flowchartGraph(n, seed = n) {
  const rand = lcg(seed);
  const seen = new Set();
  const edges = [];
  const add = (a, b) => {
    if (a === b || a < 0 || b < 0 || a >= n || b >= n || seen.has(`${a} ${b}`)) return;
    seen.add(`${a} ${b}`);
    edges.push([a, b]);
  };
  for (let i = 1; i < n; i++) add(Math.max(0, i - 1 - Math.floor(rand() * 4)), i);
  for (let tries = 0; edges.length < Math.round(1.3 * n) && tries < 10 * n; tries++) {
    const a = Math.floor(rand() * n);
    add(a, a + 1 + Math.floor(rand() * 6));
  }
  for (const e of edges) if (rand() < 0.08) e.reverse();
  return { n, edges };
}

// A random tree: each node under a uniformly chosen earlier one.
export function treeGraph(n, seed = n) {
  const rand = lcg(seed);
  const edges = [];
  for (let i = 1; i < n; i++) edges.push([Math.floor(rand() * i), i]);
  return { n, edges };
}

// --- quality ----------------------------------------------------------------------------------

function cross(a, b, c, d) {
  const orient = (p, q, r) => Math.sign((q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]));
  const o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
  return o1 * o2 < 0 && o3 * o4 < 0;
}

export function quality(graph, centres) {
  const at = (v) => [centres[2 * v], centres[2 * v + 1]];
  const segs = graph.edges.map(([a, b]) => [a, b, at(a), at(b)]);
  let crossings = 0, length = 0;
  // A grid of buckets over the segments' bounding boxes keeps this well under all pairs.
  const boxes = segs.map(([, , p, q]) => [Math.min(p[0], q[0]), Math.min(p[1], q[1]), Math.max(p[0], q[0]), Math.max(p[1], q[1])]);
  for (const [, , p, q] of segs) length += Math.hypot(q[0] - p[0], q[1] - p[1]);
  const order = segs.map((_, i) => i).sort((i, j) => boxes[i][0] - boxes[j][0]);
  for (let x = 0; x < order.length; x++) {
    const i = order[x];
    for (let y = x + 1; y < order.length && boxes[order[y]][0] <= boxes[i][2]; y++) {
      const j = order[y];
      if (boxes[j][1] > boxes[i][3] || boxes[j][3] < boxes[i][1]) continue;
      const [a, b, p, q] = segs[i], [c, d, r, s] = segs[j];
      if (a === c || a === d || b === c || b === d) continue;
      if (cross(p, q, r, s)) crossings++;
    }
  }
  let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
  for (let v = 0; v < graph.n; v++) {
    const [x, y] = at(v);
    x0 = Math.min(x0, x - W / 2); x1 = Math.max(x1, x + W / 2);
    y0 = Math.min(y0, y - H / 2); y1 = Math.max(y1, y + H / 2);
  }
  return { crossings, length, area: (x1 - x0) * (y1 - y0) };
}

// --- the tools --------------------------------------------------------------------------------

function timed(runs, once) {
  once();  // warm-up
  const times = [];
  let result;
  for (let i = 0; i < runs; i++) {
    const t0 = performance.now();
    result = once();
    times.push(performance.now() - t0);
  }
  return { ms: median(times), centres: result };
}

function native(o, graph, mode) {
  const text = `${graph.n} ${graph.edges.length}\n${`${W} ${H}\n`.repeat(graph.n)}${graph.edges.map((e) => e.join(' ')).join('\n')}\n`;
  const out = execFileSync(path.join(o.bin, 'tavrin-layout-bench'), [mode, String(o.runs)], { input: text, maxBuffer: 1 << 28 });
  const r = JSON.parse(out);
  return { ms: r.ms, centres: r.centres };
}

function wasm(core, o, graph, mode) {
  const sizes = new Float64Array(graph.n * 2).fill(W).map((v, i) => (i % 2 ? H : W));
  const ends = new Int32Array(graph.edges.flat());
  return timed(o.runs, () => core.layoutGraph(sizes, ends, mode));
}

function dot(o, graph) {
  const inch = (u) => (u / 72).toFixed(6);
  const text = `digraph G {\n graph [rankdir=TB, nodesep=${inch(SEP.node)}, ranksep=${inch(SEP.rank)}, pad=${inch(SEP.margin)}];\n` +
    ` node [shape=box, fixedsize=true, width=${inch(W)}, height=${inch(H)}, label=""];\n` +
    `${Array.from({ length: graph.n }, (_, v) => ` n${v};\n`).join('')}${graph.edges.map(([a, b]) => ` n${a} -> n${b};\n`).join('')}}\n`;
  const once = () => {
    const r = spawnSync('dot', ['-Tjson'], { input: text, maxBuffer: 1 << 28, timeout: o.timeout * 1000 });
    if (r.error || r.status !== 0) throw new Error(`dot: ${r.error?.code ?? r.stderr}`);
    return r.stdout;
  };
  const t0 = performance.now();
  const first = once();
  const firstMs = performance.now() - t0;
  // A slow run is not repeated: its one time stands.
  const runs = firstMs > 5000 ? 0 : o.runs;
  const times = [firstMs];
  for (let i = 0; i < runs; i++) {
    const t = performance.now();
    once();
    times.push(performance.now() - t);
  }
  const json = JSON.parse(first);
  const centres = new Array(graph.n * 2);
  for (const obj of json.objects ?? []) {
    const v = Number(obj.name.slice(1));
    const [x, y] = obj.pos.split(',').map(Number);
    centres[2 * v] = x;
    centres[2 * v + 1] = -y;  // dot's y grows upwards
  }
  return { ms: median(times.length > 1 ? times.slice(1) : times), centres };
}

function dagreLayout(o, graph) {
  const dagre = require('@dagrejs/dagre');
  return timedSlow(o, () => {
    const g = new dagre.graphlib.Graph();
    g.setGraph({ rankdir: 'TB', nodesep: SEP.node, ranksep: SEP.rank, edgesep: SEP.edge, marginx: SEP.margin, marginy: SEP.margin });
    g.setDefaultEdgeLabel(() => ({}));
    for (let v = 0; v < graph.n; v++) g.setNode(String(v), { width: W, height: H });
    for (const [a, b] of graph.edges) g.setEdge(String(a), String(b));
    dagre.layout(g);
    const c = new Array(graph.n * 2);
    for (let v = 0; v < graph.n; v++) {
      const node = g.node(String(v));
      c[2 * v] = node.x;
      c[2 * v + 1] = node.y;
    }
    return c;
  });
}

async function elkLayout(o, graph) {
  const ELK = require('elkjs/lib/elk.bundled.js');
  const elk = new ELK();
  const once = async () => {
    const out = await elk.layout({
      id: 'root',
      layoutOptions: {
        'elk.algorithm': 'layered', 'elk.direction': 'DOWN', 'elk.spacing.nodeNode': String(SEP.node),
        'elk.layered.spacing.nodeNodeBetweenLayers': String(SEP.rank), 'elk.spacing.edgeNode': String(SEP.edge),
        'elk.spacing.edgeEdge': String(SEP.edge), 'elk.padding': `[top=${SEP.margin},left=${SEP.margin},bottom=${SEP.margin},right=${SEP.margin}]`,
      },
      children: Array.from({ length: graph.n }, (_, v) => ({ id: String(v), width: W, height: H })),
      edges: graph.edges.map(([a, b], i) => ({ id: `e${i}`, sources: [String(a)], targets: [String(b)] })),
    });
    const c = new Array(graph.n * 2);
    for (const child of out.children) {
      const v = Number(child.id);
      c[2 * v] = child.x + W / 2;
      c[2 * v + 1] = child.y + H / 2;
    }
    return c;
  };
  const t0 = performance.now();
  let centres = await once();
  const times = [performance.now() - t0];
  const runs = times[0] > 5000 ? 0 : o.runs;
  for (let i = 0; i < runs; i++) {
    const t = performance.now();
    centres = await once();
    times.push(performance.now() - t);
  }
  return { ms: median(times.length > 1 ? times.slice(1) : times), centres };
}

// Like timed(), but a run over five seconds is not repeated.
function timedSlow(o, once) {
  const t0 = performance.now();
  let centres = once();
  const times = [performance.now() - t0];
  const runs = times[0] > 5000 ? 0 : o.runs;
  for (let i = 0; i < runs; i++) {
    const t = performance.now();
    centres = once();
    times.push(performance.now() - t);
  }
  return { ms: median(times.length > 1 ? times.slice(1) : times), centres };
}

// A tool that would take too long on a graph is left out above a size it has already exceeded
// the time-out on.
async function measure(name, o, graph, run, skipped) {
  if (skipped[name] && graph.n >= skipped[name]) return { skipped: true };
  try {
    const r = await run();
    if (r.ms > o.timeout * 1000) skipped[name] = graph.n;
    return { ms: r.ms, ...quality(graph, r.centres) };
  } catch (e) {
    skipped[name] = graph.n;
    return { failed: e.message.slice(0, 80) };
  }
}

// --- the page in Chromium ---------------------------------------------------------------------

async function pageLayout(o, graph) {
  const { launchChromium } = await import(path.join(root, 'tests', 'e2e', 'browser.mjs'));
  const { servePage } = await import(path.join(root, 'scripts', 'serve-page.mjs'));
  const server = await servePage(o.page, 0);
  const browser = await launchChromium();
  try {
    const { context, page } = await freshPage(browser, `http://127.0.0.1:${server.address().port}/`);
    const cols = Math.ceil(Math.sqrt(graph.n));
    const objects = [
      ...Array.from({ length: graph.n }, (_, v) => ({
        type: 'shape', id: `s${v}`, kind: 'rect', x: (v % cols) * 180, y: Math.floor(v / cols) * 100, w: W, h: H, text: `${v}`,
      })),
      ...graph.edges.map(([a, b], i) => ({
        type: 'connector', id: `c${i}`, kind: 'straight', from: { shapeId: `s${a}`, port: 'auto' }, to: { shapeId: `s${b}`, port: 'auto' },
      })),
    ];
    const doc = { format: 'tavrin', version: 1, currentPageId: 'p1',
      pages: [{ id: 'p1', name: 'Page 1', width: cols * 180, height: cols * 100, layers: [{ id: 'l1', objects }] }] };
    const times = [];
    for (let i = 0; i <= o.runs; i++) {
      await openInPage(page, JSON.stringify(doc));
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))));
      // From the button's click to the frame after the moved shapes are in the DOM.
      const ms = await page.evaluate(async () => {
        const button = [...document.querySelectorAll('.toolbar button')].find((b) => b.textContent.trim() === 'Layout ↓');
        const t0 = performance.now();
        button.click();
        await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
        return performance.now() - t0;
      });
      const undoable = await page.evaluate(() => window.tavrin.editor.state().canUndo);
      if (!undoable) throw new Error('the layout did not run in the page');
      if (i > 0) times.push(ms);
    }
    await context.close();
    return median(times);
  } finally {
    await browser.close();
    server.close();
  }
}

// --- report -----------------------------------------------------------------------------------

const fmtMs = (r) => (r.skipped ? 'skipped' : r.failed ? 'failed' : r.ms < 10 ? r.ms.toFixed(2) : r.ms.toFixed(0));
const fmtQ = (r) => (r.ms === undefined ? '—' : `${r.crossings} / ${(r.length / 1000).toFixed(0)}k / ${(r.area / 1e6).toFixed(1)}M`);

async function main() {
  const o = options(process.argv.slice(2));
  const createTavrinCore = require(path.join(o.wasm, 'tavrin-core.js'));
  const core = await createTavrinCore({ wasmBinary: fs.readFileSync(path.join(o.wasm, 'tavrin-core.wasm')) });
  const tools = ['native', 'wasm', 'dot', 'dagre', 'elkjs'];
  const skipped = {};
  const rows = [];
  const cases = [...o.sizes.map((n) => ({ kind: 'flowchart', mode: 'tb', graph: flowchartGraph(n) })),
    ...o.trees.map((n) => ({ kind: 'tree', mode: 'mind', graph: treeGraph(n) }))];
  for (const c of cases) {
    const g = c.graph;
    const r = {};
    r.native = await measure('native', o, g, () => native(o, g, c.mode), skipped);
    r.wasm = await measure('wasm', o, g, () => wasm(core, o, g, c.mode), skipped);
    r.dot = await measure('dot', o, g, () => dot(o, g), skipped);
    r.dagre = await measure('dagre', o, g, () => dagreLayout(o, g), skipped);
    r.elkjs = await measure('elkjs', o, g, () => elkLayout(o, g), skipped);
    rows.push({ kind: c.kind, n: g.n, edges: g.edges.length, ...r });
    console.log(`${c.kind} ${g.n} (${g.edges.length} edges): ${tools.map((t) => `${t} ${fmtMs(r[t])} ms`).join(', ')}`);
  }

  console.log('\ntimes in ms (median):');
  console.log(`| graph | ${tools.join(' | ')} |\n|---|${tools.map(() => '---:').join('|')}|`);
  for (const row of rows) console.log(`| ${row.kind} ${row.n} | ${tools.map((t) => fmtMs(row[t])).join(' | ')} |`);
  console.log('\nquality: crossings / total edge length (k units) / area (M square units):');
  console.log(`| graph | ours | dot | dagre | elkjs |\n|---|---|---|---|---|`);
  for (const row of rows) console.log(`| ${row.kind} ${row.n} | ${fmtQ(row.native)} | ${fmtQ(row.dot)} | ${fmtQ(row.dagre)} | ${fmtQ(row.elkjs)} |`);

  console.log('\ntargets:');
  for (const row of rows.filter((r) => r.kind === 'flowchart')) {
    const d = row.dot.crossings;
    console.log(`  flowchart ${row.n}: crossings ${row.native.crossings} vs dot ${d ?? '—'} ` +
      `(${d === undefined ? '—' : row.native.crossings <= d ? 'met' : 'missed'})` +
      (row.n >= 1000 && row.dot.ms ? `; native ${(row.native.ms / row.dot.ms).toFixed(2)}x dot (target <= 0.8x: ${row.native.ms <= 0.8 * row.dot.ms ? 'met' : 'missed'})` : '') +
      (row.elkjs.ms ? `; wasm ${fmtMs(row.wasm)} vs elkjs ${fmtMs(row.elkjs)} ms (${row.wasm.ms < row.elkjs.ms ? 'met' : 'missed'})` : ''));
  }
  let pageMs;
  try {
    pageMs = await pageLayout(o, flowchartGraph(1000));
    console.log(`  the page, 1,000 shapes, button to painted result: ${pageMs.toFixed(0)} ms (target < 500: ${pageMs < 500 ? 'met' : 'missed'})`);
  } catch (e) {
    console.log(`  the page could not be measured: ${e.message}`);
  }
  fs.mkdirSync(o.out, { recursive: true });
  fs.writeFileSync(path.join(o.out, 'layout.json'), JSON.stringify({ rows, pageMs }, null, 2));
}

if (import.meta.url === `file://${process.argv[1]}`) await main();
