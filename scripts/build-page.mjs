// Builds the editor page into build/page: the bundled script and style sheet (TypeScript,
// React and CSS through esbuild), index.html, and the core's WebAssembly loader and module beside
// them, so the folder is the whole page.
import { build } from 'esbuild';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { PAGE_ICON_SIZE, renderIcon } from './render-icons.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const out = path.join(repo, 'build', 'page');
const wasm = path.join(repo, 'build', 'wasm');
fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(out, { recursive: true });

// The worker that compresses a large PNG export's bands, carried inside main.js as text: the page
// starts it from that text, so it needs no file of its own wherever the page is served from.
const worker = await build({
  entryPoints: [path.join(repo, 'export', 'png_worker.ts')],
  bundle: true,
  write: false,
  format: 'iife',
  target: 'es2022',
  minify: true,
  logLevel: 'warning',
});

await build({
  entryPoints: [path.join(repo, 'app', 'main.tsx')],
  outfile: path.join(out, 'main.js'),
  bundle: true,
  format: 'iife',
  target: 'es2022',
  jsx: 'automatic',
  minify: true,
  sourcemap: true,
  define: { 'process.env.NODE_ENV': '"production"', TAVRIN_PNG_WORKER: JSON.stringify(worker.outputFiles[0].text) },
  logLevel: 'warning',
});
// Style sheets are imported by the components that use them and bundled into main.css.
fs.copyFileSync(path.join(repo, 'app', 'index.html'), path.join(out, 'index.html'));
for (const file of ['tavrin-core.js', 'tavrin-core.wasm']) fs.copyFileSync(path.join(wasm, file), path.join(out, file));
// The product icon: the page's favicon, and the desktop window's icon taken from the page's assets.
renderIcon(PAGE_ICON_SIZE, path.join(out, 'tavrin-icon.png'));
