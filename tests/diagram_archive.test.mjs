// The page's ZIP step (host/workflows/diagram_archive.ts) run in Node: the module is bundled with
// esbuild as the page bundles it, and fed real archives written by fflate, some of them damaged.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import { buildSync } from 'esbuild';
import { zipSync, strToU8 } from 'fflate';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const bundled = buildSync({
  entryPoints: [path.join(repo, 'host', 'workflows', 'diagram_archive.ts')],
  bundle: true,
  format: 'esm',
  platform: 'neutral',
  write: false,
}).outputFiles[0].text;
const { documentEntry, diagramArchive, crc32 } = await import(`data:text/javascript;base64,${Buffer.from(bundled).toString('base64')}`);

const LIMITS = { maxDocumentTextBytes: 1 << 20, tooLarge: 'too large', notADiagram: 'This file is not a Tavrin diagram.' };
const JSON_TEXT = '{"pages": [{"name": "Plan A"}]}';

const u32At = (b, at) => (b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24)) >>> 0;
// Offset of the first record with this signature (local header 0x04034b50, central 0x02014b50).
const recordAt = (b, signature) => {
  for (let at = 0; at + 4 <= b.length; at++) if (u32At(b, at) === signature) return at;
  throw new Error('no such record');
};
const CRC_IN_CENTRAL = 16;

test('CRC-32 of the ZIP format', () => {
  assert.equal(crc32(new Uint8Array()), 0);
  assert.equal(crc32(strToU8('123456789')), 0xcbf43926);  // the check value of the polynomial
});

test('an archive whose document.json does not match its recorded CRC-32 is refused', () => {
  // Stored (not deflated), so a changed byte still inflates, and still parses as JSON.
  const stored = () => zipSync({ 'document.json': [strToU8(JSON_TEXT), { level: 0 }] });
  const cases = [
    ['the saved archive', () => diagramArchive(strToU8(JSON_TEXT), new Date()), true],
    ['an archive with a comment after its directory', () => zipSync({ 'document.json': strToU8(JSON_TEXT) }, { comment: 'made elsewhere' }), true],
    ['one byte of the text changed (Plan A to Plan B)', () => {
      const b = stored();
      b[Buffer.from(b).indexOf('Plan A') + 5] = 0x42;
      return b;
    }, false],
    ['the CRC in the central directory altered', () => {
      const b = stored();
      b[recordAt(b, 0x02014b50) + CRC_IN_CENTRAL] ^= 1;
      return b;
    }, false],
    ['the CRC of a deflated entry altered', () => {
      const b = diagramArchive(strToU8(JSON_TEXT), new Date());
      b[recordAt(b, 0x02014b50) + CRC_IN_CENTRAL + 3] ^= 0x80;
      return b;
    }, false],
  ];
  for (const [what, make, opens] of cases) {
    const read = documentEntry(make(), LIMITS);
    if (opens) {
      assert.equal(read.ok, true, `${what}: ${read.message}`);
      assert.equal(new TextDecoder().decode(read.bytes), JSON_TEXT, what);
    } else {
      assert.deepEqual(read, { ok: false, message: LIMITS.notADiagram }, what);
    }
  }
});
