// The title bar's appearance switch and palette picker, and the View menu's appearance and palette
// commands, in real Chromium: what the user sees and presses against the stored keys and the root
// element's attributes.

import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { skipReason, useSession } from './browser.mjs';

const PALETTE_LABELS = ['Quorrel', 'Warm', 'Windows', 'Mac', 'Pineapple', 'Matrix', 'Miami'];

const rootAndStore = (page) =>
  page.evaluate(() => {
    const root = document.documentElement;
    return {
      appearance: root.getAttribute('data-appearance'),
      theme: root.getAttribute('data-theme'),
      palette: root.getAttribute('data-palette'),
      scheme: root.style.colorScheme,
      storedAppearance: localStorage.getItem('tavrin.appearance'),
      storedPalette: localStorage.getItem('tavrin.palette'),
    };
  });

// The system's preference reaches the page when it next renders.
const settle = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

describe('the appearance switch and the palette picker', { skip: skipReason() }, () => {
  const session = useSession();

  it('the switch sets, stores and shows the appearance; System follows the system live, a fixed choice does not', () =>
    session.scenario(
      async (ed) => {
        const { page } = ed;
        const group = page.getByRole('group', { name: 'Appearance' });
        const choice = (name) => group.getByRole('button', { name, exact: true });
        assert.deepEqual(await group.getByRole('button').allInnerTexts(), ['Light', 'Dark', 'System']);
        const pressed = async () => {
          const out = [];
          for (const name of ['Light', 'Dark', 'System']) {
            const b = choice(name);
            if ((await b.getAttribute('aria-pressed')) === 'true' && (await b.evaluate((e) => e.classList.contains('is-active'))))
              out.push(name);
          }
          return out;
        };
        assert.deepEqual(await pressed(), ['System']);

        const rows = [
          // press, system scheme -> appearance, theme, stored
          ['Dark', 'light', 'dark', 'dark'],
          ['Light', 'dark', 'light', 'light'],
          ['System', 'dark', 'system', 'dark'],
          ['System', 'light', 'system', 'light'],
        ];
        for (const [press, scheme, appearance, theme] of rows) {
          await page.emulateMedia({ colorScheme: scheme });
          await choice(press).click();
          await settle(page);
          const s = await rootAndStore(page);
          assert.deepEqual(
            [s.appearance, s.theme, s.scheme, s.storedAppearance],
            [appearance, theme, theme, appearance],
            `${press} on ${scheme}`,
          );
          assert.deepEqual(await pressed(), [press]);
        }
        // With System chosen the chrome follows the system without a restart...
        await page.emulateMedia({ colorScheme: 'dark' });
        await settle(page);
        assert.equal((await rootAndStore(page)).theme, 'dark');
        const chrome = () => page.locator('.title-bar').evaluate((e) => getComputedStyle(e).backgroundColor);
        assert.equal(await chrome(), 'rgb(11, 21, 36)', "the title bar takes the dark palette's chrome colour");
        // ...and with Dark chosen a change of the system changes nothing.
        await choice('Dark').click();
        await page.emulateMedia({ colorScheme: 'light' });
        await settle(page);
        assert.deepEqual((await rootAndStore(page)).theme, 'dark');
      },
      { context: { colorScheme: 'light' } },
    ));

  it('the picker shows the current palette, lists all seven with the current one selected, and a choice closes it', () =>
    session.scenario(
      async (ed) => {
        const { page } = ed;
        const picker = page.getByTitle('Color theme', { exact: true });
        assert.equal(await picker.getAttribute('aria-label'), 'Theme: Windows', 'the stored palette is shown');
        assert.equal(await picker.innerText(), 'Windows');
        assert.equal(await picker.locator('.palette-swatch > span').count(), 4);

        await picker.click();
        const list = page.getByRole('listbox', { name: 'Color theme' });
        const options = list.getByRole('option');
        assert.deepEqual(await options.allInnerTexts(), PALETTE_LABELS);
        assert.deepEqual(await list.getByRole('option', { selected: true }).allInnerTexts(), ['Windows']);
        // The swatches of a row are the palette's four colours, top left to bottom right.
        const miamiSwatch = await list
          .getByRole('option', { name: 'Miami' })
          .locator('.palette-swatch > span')
          .evaluateAll((spans) => spans.map((s) => getComputedStyle(s).backgroundColor));
        assert.deepEqual(miamiSwatch, ['rgb(18, 8, 24)', 'rgb(255, 61, 154)', 'rgb(46, 233, 208)', 'rgb(11, 100, 212)']);

        await list.getByRole('option', { name: 'Miami' }).click();
        assert.equal(await list.count(), 0, 'choosing a row closes the list');
        const s = await rootAndStore(page);
        assert.deepEqual([s.palette, s.storedPalette], ['miami', 'miami']);
        assert.equal(await picker.getAttribute('aria-label'), 'Theme: Miami');
        assert.equal(await page.locator('.title-bar').evaluate((e) => getComputedStyle(e).backgroundColor), 'rgb(247, 238, 244)');

        // Escape closes it, and is not the editor's: a selected shape stays selected.
        await ed.openDocument({
          format: 'tavrin',
          version: 1,
          currentPageId: 'p1',
          pages: [
            {
              id: 'p1',
              name: 'Page 1',
              layers: [{ id: 'l1', name: 'Layer 1', objects: [{ type: 'shape', id: 's1', kind: 'rect', x: 100, y: 100, w: 120, h: 60 }] }],
            },
          ],
        });
        await ed.click(160, 130);
        assert.deepEqual((await ed.snapshot()).selection, ['s1']);
        await picker.click();
        await list.waitFor();
        await page.keyboard.press('Escape');
        assert.equal(await list.count(), 0, 'Escape closes the list');
        assert.deepEqual((await ed.snapshot()).selection, ['s1'], 'the Escape went to the list only');

        // A press outside closes it; a second click on the button too.
        await picker.click();
        await list.waitFor();
        await page.mouse.click(600, 400);
        assert.equal(await list.count(), 0, 'a press outside closes the list');
        await picker.click();
        await list.waitFor();
        await picker.click();
        assert.equal(await list.count(), 0, 'the button toggles the list');
        assert.equal((await rootAndStore(page)).palette, 'miami', 'closing without a choice changes nothing');
      },
      { storage: { 'tavrin.palette': 'windows' } },
    ));

  // Where the list opens: below, right edges aligned, 4 px from the button; pushed up to stay 8 px
  // from the bottom edge; above the button when there is more room there.
  it('the list is placed beside the button and inside the viewport', async () => {
    const cases = [
      // viewport, title bar moved to the bottom -> where the list's top lies
      { name: 'below', viewport: { width: 1280, height: 800 }, atBottom: false, expect: 'below' },
      { name: 'pushed up', viewport: { width: 1280, height: 200 }, atBottom: false, expect: 'margin' },
      { name: 'above', viewport: { width: 1280, height: 800 }, atBottom: true, expect: 'above' },
    ];
    for (const c of cases) {
      const ed = await session.open({ viewport: c.viewport });
      try {
        const { page } = ed;
        if (c.atBottom) await page.addStyleTag({ content: '.title-bar { position: fixed; left: 0; right: 0; bottom: 0; z-index: 5; }' });
        const picker = page.getByTitle('Color theme', { exact: true });
        await picker.click();
        const list = page.getByRole('listbox', { name: 'Color theme' });
        await list.waitFor();
        const [b, l] = [await picker.boundingBox(), await list.boundingBox()];
        const got = await list.evaluate((e) => ({
          position: getComputedStyle(e).position,
          z: getComputedStyle(e).zIndex,
          visibility: getComputedStyle(e).visibility,
        }));
        assert.deepEqual(got, { position: 'fixed', z: '10000', visibility: 'visible' }, c.name);
        assert.ok(Math.abs(l.x + l.width - (b.x + b.width)) < 0.5, `${c.name}: right edges aligned`);
        const top = { below: b.y + b.height + 4, margin: 8, above: b.y - 4 - l.height }[c.expect];
        assert.ok(Math.abs(l.y - top) < 0.5, `${c.name}: top ${l.y}, expected ${top}`);
        // Placed again when the window changes size.
        if (c.name === 'below') {
          await page.setViewportSize({ width: 1000, height: 800 });
          await page.waitForFunction(() => {
            const l = document.querySelector('.palette-list').getBoundingClientRect();
            const b = document.querySelector('.palette-button').getBoundingClientRect();
            return Math.abs(l.right - b.right) < 0.5;
          });
        }
      } finally {
        await ed.close();
      }
    }
  });

  it('the View menu commands set appearance and palette; an unknown palette id does nothing', () =>
    session.scenario(async (ed) => {
      const { page } = ed;
      const run = (id) => page.evaluate((id) => window.tavrin.command(id), id);
      await run('view-appearance-dark');
      await run('view-palette-matrix');
      let s = await rootAndStore(page);
      assert.deepEqual(
        [s.appearance, s.theme, s.storedAppearance, s.palette, s.storedPalette],
        ['dark', 'dark', 'dark', 'matrix', 'matrix'],
      );
      assert.equal(
        await page.getByRole('group', { name: 'Appearance' }).getByRole('button', { name: 'Dark' }).getAttribute('aria-pressed'),
        'true',
      );
      assert.equal(await page.getByTitle('Color theme', { exact: true }).getAttribute('aria-label'), 'Theme: Matrix');

      await run('view-palette-ocean');
      await run('view-palette-');
      s = await rootAndStore(page);
      assert.deepEqual([s.palette, s.storedPalette], ['matrix', 'matrix']);
      await run('view-palette-quorrel');
      await run('view-appearance-light');
      s = await rootAndStore(page);
      assert.deepEqual([s.appearance, s.theme, s.palette, s.storedPalette], ['light', 'light', 'quorrel', 'quorrel']);
    }));
});
