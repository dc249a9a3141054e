// What unlocking the settings vault costs: deriving the vault key with PBKDF2-HMAC-SHA-256 at a
// new vault's 600,000 iterations, through the page's own code (account/vault_crypto.ts) on the
// platform's WebCrypto, in Chromium and in WebKitGTK (the desktop web view's engine, run as its
// MiniBrowser under Xvfb), against Node's crypto.pbkdf2 on the same machine in the same run. The
// platform's native PBKDF2 runs within a small factor of Node's; a JavaScript fallback would be
// many times slower.
//
//   node bench/unlock_bench.mjs [--runs 3]
//
// Figures only: nothing here passes or fails. Each figure is the median over the runs.

import { execFileSync, spawn } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { buildSync } from 'esbuild';
import { median, readOptions, root } from './bench_support.mjs';

const ITERATIONS = 600_000;
const MINI_BROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const options = readOptions(process.argv.slice(2), { runs: 3 }, { runs: Number });

const script = buildSync({
  entryPoints: [path.join(root, 'account', 'vault_crypto.ts')],
  bundle: true,
  format: 'iife',
  globalName: 'VaultCrypto',
  write: false,
}).outputFiles[0].text;

// The page derives the key runs times and posts the times back.
const page = `<!doctype html><meta charset="utf-8"><script>${script}</script><script>
(async () => {
  const times = [];
  for (let i = 0; i < ${options.runs}; i++) {
    const t = performance.now();
    await VaultCrypto.deriveVaultKey('correct horse battery', 'AAECAwQFBgcICQoLDA0ODw', ${ITERATIONS});
    times.push(performance.now() - t);
  }
  await fetch('/result', { method: 'POST', body: JSON.stringify({ times, agent: navigator.userAgent }) });
})().catch((e) => fetch('/result', { method: 'POST', body: JSON.stringify({ error: String(e) }) }));
</script>`;

function serve() {
  let deliver;
  const results = [];
  const server = http.createServer((req, res) => {
    if (req.method === 'POST') {
      let body = '';
      req.on('data', (d) => (body += d));
      req.on('end', () => {
        res.end();
        const r = JSON.parse(body);
        results.push(r);
        deliver?.(r);
      });
      return;
    }
    res.writeHead(200, { 'content-type': 'text/html' });
    res.end(page);
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () =>
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        next: () => new Promise((r) => (deliver = r)),
        close: () => new Promise((r) => server.close(r)),
      }),
    ),
  );
}

async function nodeTimes() {
  const times = [];
  for (let i = 0; i < options.runs; i++) {
    const t = performance.now();
    await new Promise((resolve, reject) =>
      crypto.pbkdf2('correct horse battery', Buffer.from('AAECAwQFBgcICQoLDA0ODw', 'base64url'), ITERATIONS, 32, 'sha256', (e) =>
        e ? reject(e) : resolve(),
      ),
    );
    times.push(performance.now() - t);
  }
  return times;
}

async function chromiumTimes(server) {
  const { chromium } = await import('playwright-core');
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
  try {
    const result = server.next();
    const p = await browser.newPage();
    await p.goto(server.url);
    return await result;
  } finally {
    await browser.close();
  }
}

async function webKitTimes(server) {
  if (!fs.existsSync(MINI_BROWSER)) return { error: `${MINI_BROWSER} is missing` };
  const result = server.next();
  const child = spawn('xvfb-run', ['-a', MINI_BROWSER, server.url], { stdio: 'ignore', detached: true });
  const timeout = new Promise((resolve) => setTimeout(() => resolve({ error: 'no answer in 120 s' }), 120_000));
  try {
    return await Promise.race([result, timeout]);
  } finally {
    try {
      process.kill(-child.pid, 'SIGTERM');
    } catch {
      // ended already
    }
  }
}

const server = await serve();
const node = median(await nodeTimes());
const rows = [['Node crypto.pbkdf2', node, '']];
for (const [name, measure] of [
  ['Chromium WebCrypto', chromiumTimes],
  ['WebKitGTK WebCrypto', webKitTimes],
]) {
  const r = await measure(server);
  if (r.error) rows.push([name, NaN, r.error]);
  else rows.push([name, median(r.times), r.agent]);
}
await server.close();

console.log(
  `PBKDF2-HMAC-SHA-256, ${ITERATIONS} iterations, 32 bytes; median of ${options.runs} (${execFileSync('nproc').toString().trim()} cores)`,
);
for (const [name, ms, note] of rows) {
  const ratio = Number.isNaN(ms) ? '' : `${(ms / node).toFixed(2)}× Node`;
  console.log(`${name.padEnd(22)} ${Number.isNaN(ms) ? 'n/a' : `${ms.toFixed(0)} ms`.padStart(8)}  ${ratio.padEnd(10)}  ${note}`);
}
console.log('target: within 1.3× of Node');
