// The update server's stand-in for the update tests: HTTPS on 127.0.0.1 with a certificate from a
// certificate authority made for the run by openssl, a signing key pair made by Debian's minisign,
// and the two requests the program sends: the manifest (GET /updates/tavrin/latest.json) and the
// program file the manifest names (GET /files/<name>).

import { execFile } from 'node:child_process';
import fs from 'node:fs';
import https from 'node:https';
import path from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);

export const MANIFEST_PATH = '/updates/tavrin/latest.json';

// A throwaway authority and a certificate for 127.0.0.1 signed by it, in dir.
export async function makeCertificates(dir) {
  const file = (name) => path.join(dir, name);
  const ec = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes'];
  await run('openssl', ['req', '-x509', ...ec, '-keyout', file('ca.key'), '-out', file('ca.pem'), '-days', '2',
    '-subj', '/CN=Tavrin update test authority']);
  await run('openssl', ['req', ...ec, '-keyout', file('server.key'), '-out', file('server.csr'), '-subj', '/CN=127.0.0.1']);
  fs.writeFileSync(file('server.ext'), 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n');
  await run('openssl', ['x509', '-req', '-in', file('server.csr'), '-CA', file('ca.pem'), '-CAkey', file('ca.key'),
    '-CAcreateserial', '-out', file('server.pem'), '-days', '2', '-extfile', file('server.ext')]);
  return { ca: file('ca.pem'), key: file('server.key'), cert: file('server.pem') };
}

// A minisign key pair without a password; the public key file's text and its base64 form (the
// form the program's settings hold).
export async function makeSigningKey(dir, name) {
  const pub = path.join(dir, `${name}.pub`);
  const key = path.join(dir, `${name}.key`);
  await run('minisign', ['-G', '-W', '-p', pub, '-s', key]);
  const text = fs.readFileSync(pub, 'utf8');
  return { pub, key, text, base64: Buffer.from(text).toString('base64') };
}

// The signature file's text for file, as minisign writes it (legacy: the older "Ed" form).
export async function sign(key, file, { legacy = false, trustedComment = 'tavrin 0.1.5 linux-x86_64' } = {}) {
  const out = `${file}.minisig`;
  await run('minisign', ['-S', ...(legacy ? ['-l'] : []), '-s', key.key, '-m', file, '-x', out, '-t', trustedComment]);
  return fs.readFileSync(out, 'utf8');
}

// minisign's own verdict on file and its signature text under key.
export async function minisignAccepts(key, file, signatureText) {
  const sig = `${file}.check.minisig`;
  fs.writeFileSync(sig, signatureText);
  try {
    await run('minisign', ['-V', '-q', '-p', key.pub, '-x', sig, '-m', file]);
    return true;
  } catch {
    return false;
  } finally {
    fs.rmSync(sig, { force: true });
  }
}

// The server. `manifest` is what the manifest request gets (an object, or a number for that
// status); while `holdManifest` is a promise the answer waits for it; `downloads` is the queue of
// answers to the file requests, one taken per request, each { body } or { status } or
// { body, cut: true } (the full length announced, half sent, the connection dropped) or
// { body, stall: true } (half sent, then nothing). Every request path is logged in `requests`.
export async function startUpdateServer(certificates) {
  const state = { manifest: 404, holdManifest: null, downloads: [], requests: [], stalled: [] };
  const server = https.createServer({ key: fs.readFileSync(certificates.key), cert: fs.readFileSync(certificates.cert) },
    async (req, res) => {
      state.requests.push(req.url);
      if (req.url === MANIFEST_PATH) {
        if (state.holdManifest) await state.holdManifest;
        if (typeof state.manifest === 'number') return res.writeHead(state.manifest).end();
        return res.writeHead(200, { 'content-type': 'application/json' }).end(JSON.stringify(state.manifest));
      }
      if (!req.url.startsWith('/files/')) return res.writeHead(404).end();
      const answer = state.downloads.shift() ?? { status: 404 };
      if (answer.status) return res.writeHead(answer.status).end();
      const half = answer.body.subarray(0, answer.body.length >> 1);
      if (answer.cut) {
        res.writeHead(200, { 'content-length': answer.body.length });
        res.write(half, () => res.socket.destroy());
        return;
      }
      if (answer.stall) {
        res.writeHead(200, { 'content-length': answer.body.length });
        res.write(half);
        state.stalled.push(res);
        return;
      }
      res.writeHead(200, { 'content-length': answer.body.length }).end(answer.body);
    });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const base = `https://127.0.0.1:${server.address().port}`;
  return {
    state,
    base,
    endpoint: base + MANIFEST_PATH,
    // A manifest offering version with the file at /files/name and its signature text.
    manifest: (version, name, signatureText, notes = 'Faster layout.') => ({
      version,
      notes,
      pub_date: '2026-12-01T10:00:00Z',
      platforms: {
        'windows-x86_64': { url: `${base}/files/setup.exe`, signature: 'AAAA' },
        'linux-x86_64': { url: `${base}/files/${name}`, signature: Buffer.from(signatureText).toString('base64') },
      },
    }),
    close: () => {
      for (const res of state.stalled) res.destroy();
      server.closeAllConnections();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}
