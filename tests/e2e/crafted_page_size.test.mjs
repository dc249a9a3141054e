// A file may give its page any finite size and its grid any finite spacing (the reader keeps
// them, as the file rules say). The page must open such a file, draw its paper and grid, and stay
// in use: the grid holds only the lines in view, never more than a bounded count.

import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { diagram, shape, skipReason, useSession } from './browser.mjs';

const skip = skipReason();
const MAX_GRID_LINES = 2 * 4097;  // per scene, both axes

describe('a crafted page size', { skip }, () => {
  const session = useSession();

  it('opens, draws a bounded grid and keeps answering', () => session.scenario(async (ed) => {
    const pages = [
      { width: 1e7, height: 1e7, grid: { size: 1, visible: true } },
      { width: 1e20, height: 1e20 },
      { width: 1.7e308, height: 1.7e308, grid: { size: 1e-300, visible: true } },
    ];
    for (const size of pages) {
      const doc = diagram([[shape('a', 100, 100, 140, 64, { text: 'still here' })]]);
      Object.assign(doc.pages[0], size);
      await ed.openDocument(doc, 'Huge.tavrin');
      const grid = await ed.page.evaluate(() => document.querySelector('.canvas-paper > path')?.getAttribute('d') ?? '');
      const lines = (grid.match(/M /g) || []).length;
      assert.ok(lines > 0 && lines <= MAX_GRID_LINES, `${JSON.stringify(size)}: ${lines} grid lines`);
      assert.doesNotMatch(grid, /null|NaN|Infinity/);
      await ed.click(150, 120);
      assert.deepEqual((await ed.snapshot()).selection, ['a'], 'a click still selects the shape');
    }
    assert.deepEqual(ed.errors, []);
  }));
});
