// `tavrin-cli export` as a script runs it: wall-clock time of the whole program (reading the
// file, the SVG text, drawing, encoding, writing) for SVG, PNG and PDF, and the largest pages
// each format can export. The steps inside one export are timed by cli_export_bench.cpp.
//
//   node bench/cli_export_bench.mjs [--bin DIR] [--out DIR] [--sizes 500,2000] [--largest yes|no]
//
// Two layouts of N shapes, each on a page grown to hold them: the generated document of the
// native benchmarks (tavrin-bench-document: all kinds, real texts, 220 by 150 cells) and the
// page benchmark's grid (bench/page_bench.mjs: 180 by 110 cells), so the figures sit beside the
// editor page's own export figures.
//
// Largest pages (each probe is one run of the program; success is exit status 0):
//   side    the widest page 100 units high, by bisection on its width;
//   square  the square page of the largest side a PNG can hold, once (memory, not a size rule,
//           is what could stop it);
//   shapes  the most shapes of the generated document, by bisection up to a cap.
//
// Figures only: nothing here passes or fails. The targets are printed beside them.

import { spawnSync, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { asNumbers, asPath, median, readOptions, root } from './bench_support.mjs';

import { benchDocument as pageBenchDocument } from './page_bench.mjs';

const FORMATS = ['svg', 'png', 'pdf'];

function options(argv) {
  const defaults = { bin: path.join(root, 'build/bin'), out: path.join(root, 'build/bench'), sizes: [500, 2000], largest: true };
  return readOptions(argv, defaults, { bin: asPath, out: asPath, sizes: asNumbers, largest: (value) => value !== 'no' });
}

// The CPU time (user and system, every thread) of this process's finished children, in ms, where
// Linux tells it (/proc/self/stat, in clock ticks of 10 ms); null elsewhere. The program draws
// and encodes on every core, and on a machine shared with other work its CPU time says more
// steadily than its wall clock whether it got faster.
function childrenCpuMs() {
  try {
    const fields = fs.readFileSync('/proc/self/stat', 'utf8').split(') ')[1].split(' ');
    // cutime and cstime are fields 16 and 17 of the line; the split leaves field 3 at index 0.
    return (Number(fields[13]) + Number(fields[14])) * 10;
  } catch {
    return null;
  }
}

// One run of the program: its wall-clock and CPU milliseconds and whether it exported.
function exportOnce(cli, file, format, out) {
  fs.rmSync(out, { force: true });
  const cpuBefore = childrenCpuMs();
  const start = process.hrtime.bigint();
  const run = spawnSync(cli, ['export', file, '--format', format, '-o', out], { stdio: ['ignore', 'ignore', 'pipe'] });
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  const cpuAfter = childrenCpuMs();
  const cpuMs = cpuBefore === null || cpuAfter === null ? null : cpuAfter - cpuBefore;
  return { ok: run.status === 0, ms, cpuMs, err: run.stderr.toString().trim() };
}

// Median of up to three runs, fewer when one run already takes long: a 2,000-shape PNG is a
// matter of seconds, and the median of two such runs says enough.
function timeExport(cli, file, format, out) {
  const times = [];
  const cpu = [];
  let spent = 0;
  while (times.length < 3 && (times.length === 0 || spent < 15000)) {
    const r = exportOnce(cli, file, format, out);
    if (!r.ok) return { ok: false, err: r.err };
    times.push(r.ms);
    if (r.cpuMs !== null) cpu.push(r.cpuMs);
    spent += r.ms;
  }
  const cpuMs = cpu.length === times.length ? median(cpu) : null;
  return { ok: true, ms: median(times), cpuMs, runs: times.length, bytes: fs.statSync(out).size };
}

// Width and height from a PNG's header.
function pngSize(file) {
  const head = Buffer.alloc(24);
  const fd = fs.openSync(file, 'r');
  fs.readSync(fd, head, 0, 24, 0);
  fs.closeSync(fd);
  return { width: head.readUInt32BE(16), height: head.readUInt32BE(20) };
}

// The largest whole value in [lo, hi] for which ok holds, given that it holds at lo and that it
// holds for every value below one where it holds. Reports hi itself when that already works.
function largest(lo, hi, ok) {
  if (ok(hi)) return { value: hi, capped: true };
  while (hi - lo > 1) {
    const mid = Math.floor((lo + hi) / 2);
    if (ok(mid)) lo = mid;
    else hi = mid;
  }
  return { value: lo, capped: false };
}

const blankPage = (width, height) =>
  JSON.stringify({ pages: [{ id: 'p', name: 'Page 1', width, height, layers: [{ id: 'l', name: 'Layer 1', objects: [] }] }] });

function main() {
  const o = options(process.argv.slice(2));
  const cli = path.join(o.bin, 'tavrin-cli');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tavrin-cli-export-bench-'));
  const results = { exports: [], largest: {} };
  const generated = (shapes) => {
    const file = path.join(dir, `generated-${shapes}.tavrin`);
    if (!fs.existsSync(file)) execFileSync(path.join(o.bin, 'tavrin-bench-document'), [String(shapes), file]);
    return file;
  };
  const gridded = (shapes) => {
    const file = path.join(dir, `grid-${shapes}.tavrin`);
    fs.writeFileSync(file, pageBenchDocument(shapes).json);
    return file;
  };
  try {
    console.log('tavrin-cli export, wall clock of the whole program, median ms (PNG target: 2,000 shapes < 500 ms; PDF <= 1.3 x PNG):');
    console.log('  (CPU: user and system time of every thread of the program, median ms)');
    console.log('  layout      shapes   PNG pixels          SVG ms     PNG ms     PDF ms   PDF/PNG   PNG MB   PDF MB  PNG CPU  PDF CPU');
    for (const [layout, make] of [['generated', generated], ['page grid', gridded]]) {
      for (const shapes of o.sizes) {
        const file = make(shapes);
        const row = { layout, shapes };
        for (const format of FORMATS) row[format] = timeExport(cli, file, format, path.join(dir, `out.${format}`));
        if (row.png.ok) row.pixels = pngSize(path.join(dir, 'out.png'));
        results.exports.push(row);
        const ms = (r) => (r.ok ? r.ms.toFixed(0) : 'failed').padStart(11);
        const mb = (r) => (r.ok ? (r.bytes / 1e6).toFixed(1) : '-').padStart(9);
        const cpu = (r) => (r.ok && r.cpuMs !== null ? r.cpuMs.toFixed(0) : '-').padStart(9);
        const pixels = row.pixels ? `${row.pixels.width} x ${row.pixels.height}` : '-';
        const ratio = row.png.ok && row.pdf.ok ? (row.pdf.ms / row.png.ms).toFixed(2) : '-';
        const target = shapes === 2000 && row.png.ok ? (row.png.ms < 500 ? '  PNG target met' : '  PNG target missed') : '';
        console.log(`  ${layout.padEnd(10)}${String(shapes).padStart(7)}   ${pixels.padEnd(16)}${ms(row.svg)}${ms(row.png)}${ms(row.pdf)}`
          + `${ratio.padStart(10)}${mb(row.png)}${mb(row.pdf)}${cpu(row.png)}${cpu(row.pdf)}${target}`);
        for (const format of FORMATS) if (!row[format].ok) console.log(`    ${format}: ${row[format].err}`);
      }
    }
    if (!o.largest) return;

    console.log('largest pages that export (each probe one run of tavrin-cli export):');
    const probe = (format, file) => exportOnce(cli, file, format, path.join(dir, `probe.${format}`)).ok;
    const sideFile = path.join(dir, 'side.tavrin');
    const bySide = (format) => (width) => {
      fs.writeFileSync(sideFile, blankPage(width, 100));
      return probe(format, sideFile);
    };
    const sideCap = 2 ** 30;
    for (const format of FORMATS) {
      const r = largest(1, sideCap, bySide(format));
      results.largest[`${format}Side`] = r;
      console.log(`  ${format}: widest page 100 units high: ${r.capped ? `at least ${r.value}` : r.value} units`);
    }
    const pngSide = results.largest.pngSide.value;
    const squareFile = path.join(dir, 'square.tavrin');
    fs.writeFileSync(squareFile, blankPage(pngSide, pngSide));
    const square = exportOnce(cli, squareFile, 'png', path.join(dir, 'probe.png'));
    results.largest.pngSquare = { side: pngSide, ...square };
    console.log(`  png: square page of ${pngSide} units (${2 * pngSide} pixels a side): `
      + (square.ok ? `exported in ${square.ms.toFixed(0)} ms` : `failed: ${square.err}`));
    const shapeCap = 20000;
    for (const format of FORMATS) {
      const r = largest(Math.max(...o.sizes), shapeCap, (shapes) => probe(format, generated(shapes)));
      results.largest[`${format}Shapes`] = r;
      console.log(`  ${format}: most shapes of the generated document: ${r.capped ? `at least ${r.value}` : r.value}`);
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
    fs.mkdirSync(o.out, { recursive: true });
    fs.writeFileSync(path.join(o.out, 'cli_export.json'), JSON.stringify(results, null, 2));
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) main();
