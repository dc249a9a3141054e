// The product's small texts, from the page's own modules bundled by the same esbuild that builds
// the page: errorText, the sentence for a failure of any shape, and the wordmark's two-part rule.

import { describe, it, before } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const FALLBACK = 'The update could not be installed.';

// The modules as one CommonJS module (React is CommonJS): errorText, and the wordmark drawn to
// static markup.
async function loadPageModules() {
  const entry = `
    export { errorText } from './appearance/error_text';
    import { createElement } from 'react';
    import { renderToStaticMarkup } from 'react-dom/server';
    import { Wordmark } from './editor/view/Wordmark';
    export const wordmark = (name, size) => renderToStaticMarkup(createElement(Wordmark, { name, size }));
  `;
  const out = await build({
    stdin: { contents: entry, resolveDir: repo, loader: 'tsx' },
    bundle: true,
    format: 'cjs',
    platform: 'node',
    write: false,
    logLevel: 'silent',
    loader: { '.css': 'empty' },
    define: { 'process.env.NODE_ENV': '"production"' },
  });
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tavrin-texts-'));
  try {
    const file = path.join(dir, 'page_modules.cjs');
    fs.writeFileSync(file, out.outputFiles[0].text);
    return createRequire(import.meta.url)(file);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

describe('product texts', () => {
  let page;
  before(async () => {
    page = await loadPageModules();
  });

  it('errorText takes the first rule that applies', () => {
    const cyclic = { code: 7 };
    cyclic.self = cyclic;
    const rows = [
      // failure -> sentence
      [new Error('disk full'), 'disk full'],
      [new Error('  '), FALLBACK],
      [new TypeError(' spaced '), ' spaced '],
      ['Could not reach the server.', 'Could not reach the server.'],
      ['  padded  ', '  padded  '],
      ['', FALLBACK],
      [' \n\t', FALLBACK],
      [{ message: 'first', error: 'second' }, 'first'],
      [{ message: '  ', error: 'second' }, 'second'],
      [{ msg: 'third', reason: 'fourth' }, 'third'],
      [{ reason: 'only the reason' }, 'only the reason'],
      [{ message: 42, error: { nested: true } }, '{"message":42,"error":{"nested":true}}'],
      [{ status: 500 }, '{"status":500}'],
      [['went wrong'], '["went wrong"]'],
      [{}, FALLBACK],
      [[], FALLBACK],
      [cyclic, FALLBACK],
      [{ big: 1n }, FALLBACK],
      [null, FALLBACK],
      [undefined, FALLBACK],
      [0, FALLBACK],
      [404, FALLBACK],
      [false, FALLBACK],
      [true, FALLBACK],
    ];
    for (const [failure, expected] of rows) {
      assert.equal(page.errorText(failure), expected, String(failure?.constructor?.name ?? failure));
    }
  });

  it('the wordmark draws the brand abbreviation apart from the rest, and any other name whole', () => {
    const rest = (text) => `<span class="wordmark-rest">${text}</span>`;
    const rows = [
      // name -> inner markup
      ['Tavrin', rest('Tavrin')],
      ['QV Notes', `<span class="wordmark-in">QV</span> ${rest('Notes')}`],
      ['QV   Two Words', `<span class="wordmark-in">QV</span> ${rest('Two Words')}`],
      ['QVNotes', rest('QVNotes')],
      ['QV ', rest('QV ')],
      ['qv Notes', rest('qv Notes')],
    ];
    for (const [name, inner] of rows) {
      const label = name.replace(/&/g, '&amp;');
      assert.equal(page.wordmark(name, 'title'), `<span class="wordmark wordmark-title" role="img" aria-label="${label}">${inner}</span>`, name);
    }
    assert.match(page.wordmark('Tavrin', 'about'), /class="wordmark wordmark-about"/);
  });
});
