// The vault's cryptography (account/vault_crypto.ts, bundled as the page bundles it, on the
// platform's WebCrypto) against answers computed independently with Node's own crypto module on
// the same inputs: the same key from PBKDF2, and AES-256-GCM values each side can open.

import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import path from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { buildSync } from 'esbuild';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const bundled = buildSync({
  entryPoints: [path.join(repo, 'account', 'vault_crypto.ts')],
  bundle: true,
  format: 'esm',
  platform: 'neutral',
  write: false,
}).outputFiles[0].text;
const vault = await import(`data:text/javascript;base64,${Buffer.from(bundled).toString('base64')}`);

const b64u = (buf) => Buffer.from(buf).toString('base64url');
const SALT = b64u(Buffer.from('000102030405060708090a0b0c0d0e0f', 'hex'));
const nodeKey = (passphrase, iterations) =>
  crypto.pbkdf2Sync(Buffer.from(passphrase.normalize('NFKC'), 'utf8'), Buffer.from(SALT, 'base64url'), iterations, 32, 'sha256');

function nodeSeal(key, text, context) {
  const iv = crypto.randomBytes(12);
  const c = crypto.createCipheriv('aes-256-gcm', key, iv);
  c.setAAD(Buffer.from(context, 'utf8'));
  const ct = Buffer.concat([c.update(text, 'utf8'), c.final(), c.getAuthTag()]);
  return { iv: b64u(iv), ct: b64u(ct) };
}

function nodeOpen(key, { iv, ct }, context) {
  const bytes = Buffer.from(ct, 'base64url');
  const d = crypto.createDecipheriv('aes-256-gcm', key, Buffer.from(iv, 'base64url'));
  d.setAAD(Buffer.from(context, 'utf8'));
  d.setAuthTag(bytes.subarray(bytes.length - 16));
  return Buffer.concat([d.update(bytes.subarray(0, bytes.length - 16)), d.final()]).toString('utf8');
}

describe('the vault key', () => {
  test("PBKDF2-HMAC-SHA-256 gives the bytes Node computes, at a new vault's count and a stated one", async () => {
    for (const [passphrase, iterations] of [
      ['correct horse battery', vault.NEW_VAULT_ITERATIONS],
      ['ünïcödé paßphrase ✓', 1000],
    ]) {
      const key = await vault.deriveVaultKey(passphrase, SALT, iterations);
      assert.equal(b64u(key), b64u(nodeKey(passphrase, iterations)), passphrase);
      assert.equal(key.length, 32);
    }
  });

  test('a composed and a decomposed passphrase derive the same key; another passphrase does not', async () => {
    const composed = await vault.deriveVaultKey('caf\u00e9 au lait', SALT, 1000);
    const decomposed = await vault.deriveVaultKey('cafe\u0301 au lait', SALT, 1000);
    const other = await vault.deriveVaultKey('cafe au lait', SALT, 1000);
    assert.deepEqual(decomposed, composed);
    assert.notDeepEqual(other, composed);
  });

  test('the fixed texts have the lengths every computer relies on, and a new salt is 16 random bytes', () => {
    assert.match(vault.VAULT_CHECK_TEXT, /^[\x20-\x7e]{29}$/);
    assert.match(vault.CHECK_LABEL, /^[\x20-\x7e]{6}$/);
    assert.equal(vault.SETTINGS_SEPARATOR.length, 1);
    assert.equal(vault.checkContext('u-42'), `${vault.CHECK_LABEL}u-42`);
    assert.equal(vault.settingsContext('u-42', 'tavrin-app'), `u-42${vault.SETTINGS_SEPARATOR}tavrin-app`);
    const [a, b] = [vault.newSalt(), vault.newSalt()];
    assert.match(a, /^[A-Za-z0-9_-]{22}$/);
    assert.notEqual(a, b);
  });
});

describe('encrypted values', () => {
  const key = nodeKey('correct horse battery', 1000);
  const context = vault.checkContext('u-42');

  test("ours open with Node, Node's open with ours; a fresh IV each time", async () => {
    const text = '{"prefs":{"tavrin.palette":"miami"},"changedAt":1}';
    const sealed = await vault.encryptText(new Uint8Array(key), text, context);
    assert.match(sealed.iv, /^[A-Za-z0-9_-]{16}$/);
    assert.equal(Buffer.from(sealed.ct, 'base64url').length, Buffer.byteLength(text) + 16);
    assert.equal(nodeOpen(key, sealed, context), text);
    assert.equal(await vault.decryptText(new Uint8Array(key), nodeSeal(key, text, context), context), text);
    const again = await vault.encryptText(new Uint8Array(key), text, context);
    assert.notEqual(again.iv, sealed.iv);
  });

  test('a wrong key, another context, a flipped bit, a cut tag or a malformed value are refused', async () => {
    const sealed = nodeSeal(key, vault.VAULT_CHECK_TEXT, context);
    const ct = Buffer.from(sealed.ct, 'base64url');
    const flipped = Buffer.from(ct);
    flipped[0] ^= 1;
    const cases = [
      { name: 'wrong passphrase', key: nodeKey('wrong horse battery', 1000), value: sealed, context },
      { name: 'another context', key, value: sealed, context: vault.checkContext('u-43') },
      { name: 'flipped ciphertext bit', key, value: { iv: sealed.iv, ct: b64u(flipped) }, context },
      { name: 'cut tag', key, value: { iv: sealed.iv, ct: b64u(ct.subarray(0, ct.length - 1)) }, context },
      { name: 'no iv', key, value: { ct: sealed.ct }, context },
      { name: 'short iv', key, value: { iv: 'AAAA', ct: sealed.ct }, context },
    ];
    for (const c of cases) {
      await assert.rejects(vault.decryptText(new Uint8Array(c.key), c.value, c.context), c.name);
    }
  });
});
