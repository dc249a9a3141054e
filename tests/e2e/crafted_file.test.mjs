// A diagram file is outside input: whatever its texts hold, they reach the page as text, never
// as markup or script. Every text field a file can carry is filled with an attempt to break out,
// and the page must draw them and run nothing.

import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { connector, diagram, shape, skipReason, useSession } from './browser.mjs';

const skip = skipReason();

const ATTEMPTS = [
  '<img src=x onerror="window.__pwned=1">',
  '"><script>window.__pwned=2</script>',
  "'/><svg onload=window.__pwned=3>",
  '</text><foreignObject><iframe src="javascript:window.__pwned=4"></iframe></foreignObject>',
  '&lt;b onmouseover=window.__pwned=5&gt;',
];

describe('a crafted diagram file', { skip }, () => {
  const session = useSession();

  it('draws every text of the file as text and runs none of it', () => session.scenario(async (ed) => {
    const objects = [];
    ATTEMPTS.forEach((attempt, i) => {
      const style = { fill: attempt, stroke: attempt, color: attempt, fontFamily: attempt, fontStyle: attempt, align: attempt };
      objects.push(shape(`s${i}`, 40 + i * 180, 60, 140, 64, { text: attempt, style }));
      objects.push(shape(`t${i}`, 40 + i * 180, 260, 140, 64, { text: `second ${i}` }));
      objects.push(connector(`c${i}`, `s${i}`, `t${i}`, { label: attempt, style: { stroke: attempt, color: attempt, fontFamily: attempt } }));
    });
    const doc = diagram([objects]);
    doc.pages[0].background = ATTEMPTS[1];
    doc.pages[0].name = ATTEMPTS[0];

    await ed.page.evaluate((json) => {
      const r = window.tavrin.openBytes(new TextEncoder().encode(json), false, '<b>x</b>.tavrin', null);
      if (!r.ok) throw new Error(r.message);
      window.tavrin.command('edit-duplicate');  // nothing selected: a no-op that redraws nothing
      window.tavrin.keyDown({ key: 'a', ctrl: true, meta: false, shift: false, alt: false, targetIsTextField: false }, false);
    }, JSON.stringify(doc));
    // Hover over every shape, in case a handler slipped through as an attribute.
    for (let i = 0; i < ATTEMPTS.length; i++) {
      const box = await ed.canvas.boundingBox();
      await ed.page.mouse.move(box.x + 48 + 110 + i * 180, box.y + 32 + 92);
    }
    await ed.page.waitForTimeout(300);

    const found = await ed.page.evaluate(() => ({
      pwned: window.__pwned ?? null,
      scripts: document.querySelectorAll('.canvas-stage script, .canvas-stage img, .canvas-stage iframe, .canvas-stage foreignObject').length,
      handlers: [...document.querySelectorAll('.canvas-stage *')].filter((el) => [...el.attributes].some((a) => a.name.startsWith('on'))).length,
      texts: [...document.querySelectorAll('.canvas-shapes text')].map((t) => t.textContent),
      labels: [...document.querySelectorAll('.canvas-connectors text')].map((t) => t.textContent),
      tabs: document.body.innerText.includes('<img src=x onerror="window.__pwned=1">'),
    }));
    assert.equal(found.pwned, null, 'no script of the file ran');
    assert.equal(found.scripts, 0, 'no element of the file was made');
    assert.equal(found.handlers, 0, 'no event handler attribute was made');
    // The texts arrive whole, as text (wrapped into lines at spaces).
    assert.ok(found.texts.join(' ').includes('window.__pwned=2</script>'));
    assert.ok(found.labels.includes(ATTEMPTS[0]));
    assert.ok(found.tabs, 'the page name shows as text in its tab');
    assert.deepEqual(ed.errors, []);
  }));
});
