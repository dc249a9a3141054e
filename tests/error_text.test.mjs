// errorText, the sentence for a failure of any shape: the page's own module, bundled by the same
// esbuild that builds the page, run over a table of failures.

import { describe, it, before } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const FALLBACK = 'The update could not be installed.';

describe('errorText', () => {
  let errorText;
  before(async () => {
    const out = await build({ entryPoints: [path.join(repo, 'appearance', 'error_text.ts')], bundle: true, format: 'esm', write: false, logLevel: 'silent' });
    ({ errorText } = await import(`data:text/javascript;base64,${Buffer.from(out.outputFiles[0].text).toString('base64')}`));
  });

  it('takes the first rule that applies', () => {
    const cyclic = { code: 7 };
    cyclic.self = cyclic;
    const blankError = new Error('  ');
    const rows = [
      // failure -> sentence
      [new Error('disk full'), 'disk full'],
      [blankError, FALLBACK],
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
      assert.equal(errorText(failure), expected, String(failure?.constructor?.name ?? failure));
    }
  });
});
