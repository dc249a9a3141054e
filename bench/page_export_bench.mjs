// Exporting the current page in real Chromium (headless, software rendering): how long a PNG and
// a PDF of a big page take, and the largest page the page can export at all.
//
//   node bench/page_export_bench.mjs [--page DIR] [--out DIR] [--sizes 500,2000] [--runs 5]
//
// Each export runs the page's own command (as the menu does, ending in a download) on a page of
// shapes laid out as bench/page_bench.mjs lays them out, the page grown to hold them. The steps
// are the page's own user-timing measures:
//   svg text        the core writes the page's SVG;
//   decode + draw   the browser decodes the SVG as an image and draws it on the canvas; past an
//                   ordinary page's size, drawn and read back a band at a time while a worker
//                   compresses the bands already read;
//   encode          the canvas to PNG bytes, or the wait for the worker's last bands once the
//                   drawing is done (and, for a PDF, pdf-lib wrapping them);
//   command         from the command to the status line's "Exported", everything included.
// Medians over the runs, after one warm-up export.
//
// Largest page: empty pages of the default proportions (1600 by 1100 units, scaled) are exported
// as PNG, narrowing down by bisection the scale at which the page stops answering "Exported".
//
// Figures only: nothing here passes or fails. The targets are printed beside them.

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { asNumbers, asPath, freshPage, median, openInPage, readOptions, root } from './bench_support.mjs';
import { benchDocument } from './page_bench.mjs';


function options(argv) {
  const defaults = { page: path.join(root, 'build', 'page'), out: path.join(root, 'build', 'bench'), sizes: [500, 2000], runs: 5 };
  return readOptions(argv, defaults, { page: asPath, out: asPath, sizes: asNumbers, runs: Number });
}

const freshExportPage = (browser, url) => freshPage(browser, url, { acceptDownloads: true });

// One export through the page's command: the status it ended with, the time to it, and the
// page's step measures.
function exportOnce(page, id) {
  return page.evaluate(async (command) => {
    const store = window.tavrin;
    store.setStatus('');
    performance.clearMeasures();
    const start = performance.now();
    const ended = new Promise((done) => {
      const stop = store.subscribe(() => {
        if (store.status === '') return;
        stop();
        done();
      });
    });
    store.command(command);
    await ended;
    const total = performance.now() - start;
    const steps = {};
    for (const m of performance.getEntriesByType('measure')) {
      if (m.name.startsWith('tavrin-export:')) steps[m.name.slice(14)] = (steps[m.name.slice(14)] ?? 0) + m.duration;
    }
    return { status: store.status, total, steps };
  }, id);
}

async function exportFigures(browser, url, doc, kind, runs) {
  const { context, page } = await freshExportPage(browser, url);
  page.on('download', (d) => void d.delete().catch(() => undefined));
  try {
    await openInPage(page, doc.json);
    const samples = [];
    for (let i = 0; i <= runs; i++) {
      const r = await exportOnce(page, `file-export-${kind}`);
      if (!r.status.startsWith('Exported')) throw new Error(`the ${kind} export failed: ${r.status}`);
      if (i > 0) samples.push(r); // the first one warms up
    }
    const step = (name) => median(samples.map((s) => s.steps[name] ?? 0));
    return {
      svg: step('svg text'),
      draw: step('decode and draw'),
      encode: step('encode png') + step('encode pdf'),
      total: median(samples.map((s) => s.total)),
    };
  } finally {
    await context.close();
  }
}

// The largest scale of an empty 1600 by 1100 page that still exports as PNG, to 0.01.
async function largestPage(browser, url) {
  const { context, page } = await freshExportPage(browser, url);
  page.on('download', (d) => void d.delete().catch(() => undefined));
  const attempt = async (scale) => {
    const doc = { format: 'tavrin', version: 1, currentPageId: 'p', pages: [{ id: 'p', name: 'Page 1', width: 1600 * scale, height: 1100 * scale,
      layers: [{ id: 'l', name: 'Layer 1', objects: [] }] }] };
    await openInPage(page, JSON.stringify(doc));
    return exportOnce(page, 'file-export-png');
  };
  try {
    let good = 1;
    let bad = 32;
    let goodRun = await attempt(good);
    let badStatus = (await attempt(bad)).status;
    while (bad - good > 0.01) {
      const mid = (good + bad) / 2;
      const r = await attempt(mid);
      if (r.status.startsWith('Exported')) [good, goodRun] = [mid, r];
      else [bad, badStatus] = [mid, r.status];
    }
    return { scale: good, width: 1600 * good, height: 1100 * good, pixels: [Math.ceil(3200 * good), Math.ceil(2200 * good)], ms: goodRun.total, refusal: badStatus };
  } finally {
    await context.close();
  }
}

async function main() {
  const o = options(process.argv.slice(2));
  if (!fs.existsSync(path.join(o.page, 'index.html'))) {
    console.log(`page export bench skipped: the built page is missing (${o.page}); run "make page" first`);
    return;
  }
  const { launchChromium } = await import(path.join(root, 'tests', 'e2e', 'browser.mjs'));
  const { servePage } = await import(path.join(root, 'scripts', 'serve-page.mjs'));
  const server = await servePage(o.page, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launchChromium();
  const results = { exports: [], largest: null };
  const f = (x) => x.toFixed(1).padStart(9);
  try {
    console.log(`== exporting the current page in Chromium ${browser.version()} (headless, software rendering): medians of ${o.runs} exports, ms ==`);
    console.log('  shapes  kind      page units    pixels   svg text  decode+draw    encode   command   target');
    for (const size of o.sizes) {
      const doc = benchDocument(size);
      const { width, height } = JSON.parse(doc.json).pages[0];
      const pixels = `${Math.ceil(width * 2)}x${Math.ceil(height * 2)}`;
      const byKind = {};
      for (const kind of ['png', 'pdf']) {
        const r = await exportFigures(browser, url, doc, kind, o.runs);
        byKind[kind] = r;
        results.exports.push({ shapes: size, kind, width, height, ...r });
        const target = kind === 'png' ? (size >= 2000 ? '< 1000 ms' : '') : `<= 1.3x PNG (${(r.total / byKind.png.total).toFixed(2)}x)`;
        console.log(`  ${String(size).padStart(6)}  ${kind.padEnd(4)}  ${`${width}x${height}`.padStart(12)}  ${pixels.padStart(9)}`
          + `${f(r.svg)}${f(r.draw).padStart(13)}${f(r.encode)}${f(r.total)}   ${target}`);
      }
    }
    const big = await largestPage(browser, url);
    results.largest = big;
    console.log(`largest page exported as PNG (default proportions, bisected): ${big.width.toFixed(0)}x${big.height.toFixed(0)} units,`
      + ` ${big.pixels[0]}x${big.pixels[1]} px, in ${big.ms.toFixed(0)} ms; past it: "${big.refusal}"`);
  } finally {
    await browser.close();
    server.close();
  }
  fs.mkdirSync(o.out, { recursive: true });
  fs.writeFileSync(path.join(o.out, 'page_export.json'), JSON.stringify(results, null, 2));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) await main();
