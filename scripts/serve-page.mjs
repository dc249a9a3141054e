// Serves the built page (build/page) on 127.0.0.1 and prints its address. Only files inside
// that folder are served; anything else is 404.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.map': 'application/json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

export function servePage(root, port = 0) {
  const base = path.resolve(root);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const wanted = path.resolve(base, '.' + decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname));
    if (!wanted.startsWith(base + path.sep) || !fs.existsSync(wanted) || !fs.statSync(wanted).isFile()) {
      res.writeHead(404).end('Not found');
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(wanted)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    fs.createReadStream(wanted).pipe(res);
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
  const port = Number(process.env.PORT || 8630);
  const server = await servePage(path.join(repo, 'build', 'page'), port);
  console.log(`Tavrin is at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops it)`);
}
