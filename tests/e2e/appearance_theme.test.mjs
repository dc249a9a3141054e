// The chrome's colours in real Chromium: every token of every palette in light and dark, the
// attributes the boot script sets before the first paint, the editor's start that checks what is
// stored, and the theme following the system while the appearance is "system".

import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { VIEWPORT, skipReason, useSession } from './browser.mjs';

const skip = skipReason();

const PALETTES = ['quorrel', 'warm', 'windows', 'mac', 'pineapple', 'matrix', 'miami'];
// Per theme, each varying token's value in the palettes' order.
const VARYING = {
  light: {
    '--bg-chrome': ['#f4f6f8', '#efeae3', '#f3f3f3', '#f5f5f7', '#f3f6ea', '#eef3ee', '#f7eef4'],
    '--bg-raised': ['#fff', '#f7f3ee', '#fff', '#fff', '#fffdf4', '#fff', '#fff'],
    '--bg-sunken': ['#e8eef4', '#e5dfd6', '#e8e8e8', '#e8e8ed', '#e4edd4', '#dce8dc', '#eee4ec'],
    '--bg-canvas': ['#e4eaf1', '#ededed', '#ededed', '#eeeef0', '#e8efd8', '#e4ece4', '#f0e8ee'],
    '--bg-control': ['#fff', '#fff', '#fff', '#fff', '#fff', '#fff', '#fff'],
    '--bg-control-hover': ['#eef2f6', '#f3f1ee', '#f0f0f0', '#f0f0f2', '#eef3df', '#e4eee4', '#f3e8f0'],
    '--bg-control-active': ['#fde8c4', '#f3e6d6', '#d6ebf8', '#d6e8fb', '#ffe9a3', '#c8e8c8', '#ffd4ec'],
    '--border': ['#c5ced8', '#c9c0b3', '#c6c6c6', '#c7c7cc', '#c5d0a8', '#b5cbb5', '#d4c0ce'],
    '--text': ['#1c2430', '#1c1916', '#1a1a1a', '#1d1d1f', '#1c2410', '#0c1f0c', '#1a1220'],
    '--text-muted': ['#556477', '#4f4943', '#5c5c5c', '#5c5c62', '#4f5a38', '#2c562c', '#5a4558'],
    '--text-on-accent': ['#0b1f3a', '#1c1916', '#fff', '#fff', '#1c2410', '#041004', '#1a1220'],
    '--accent': ['#9a4a0c', '#9a4c0e', '#005a9e', '#0055c2', '#6a6f10', '#0d5c0d', '#b01060'],
    '--accent-fill': ['#d9822b', '#e08a3a', '#0078d4', '#0071e3', '#e0b000', '#22a022', '#ff3d9a'],
    '--danger': ['#9f3a3a', '#9b2f1a', '#c42b1c', '#d70015', '#9b2f1a', '#8a1f1f', '#9f3a3a'],
    '--grid-header-bg': ['#e8eef4', '#e5dfd6', '#e8e8e8', '#e8e8ed', '#e4edd4', '#dce8dc', '#eee4ec'],
    '--grid-header-text': ['#1c2430', '#1c1916', '#1a1a1a', '#1d1d1f', '#1c2410', '#0c1f0c', '#1a1220'],
    '--ruler-bg': ['#eef2f6', '#f3f2f1', '#f3f3f3', '#f5f5f7', '#eef3df', '#e4eee4', '#f3e8f0'],
    '--ruler-shade': ['#dce4ee', '#e3e1df', '#e5e5e5', '#e8e8ed', '#dce6c8', '#d0e0d0', '#e6d8e4'],
    '--ruler-tick': ['#5c6b7e', '#5c5752', '#5c5c5c', '#6e6e73', '#4f5a38', '#2c562c', '#5a4558'],
  },
  dark: {
    '--bg-chrome': ['#0b1524', '#1a1613', '#202020', '#1d1d1f', '#142014', '#050805', '#120818'],
    '--bg-raised': ['#132033', '#241e1a', '#2d2d2d', '#2c2c2e', '#1c2a18', '#0b140b', '#1c1028'],
    '--bg-sunken': ['#08101c', '#12100e', '#161616', '#000', '#0c140c', '#000', '#0a0510'],
    '--bg-canvas': ['#08101c', '#14110f', '#1c1c1c', '#161617', '#0c140c', '#020302', '#0a0510'],
    '--bg-control': ['#1a2c44', '#2a241e', '#2d2d2d', '#2c2c2e', '#243320', '#0b140b', '#1c1028'],
    '--bg-control-hover': ['#203450', '#332c25', '#3a3a3a', '#3a3a3c', '#2c3c26', '#122012', '#2a1838'],
    '--bg-control-active': ['#1a365c', '#3a2a1d', '#0d3a5c', '#0a3a6e', '#3d4a18', '#0d2a0d', '#3a1050'],
    '--border': ['#2c4563', '#4a423a', '#3f3f3f', '#3a3a3c', '#3a4a30', '#1c3a1c', '#4a3060'],
    '--text': ['#e8eef6', '#f3ebe0', '#f3f3f3', '#f5f5f7', '#f3f0d8', '#b6ffb6', '#ffe6f4'],
    '--text-muted': ['#a0b0c4', '#c9b9a6', '#c8c8c8', '#a1a1a6', '#c5cba0', '#6ec86e', '#d0a8c8'],
    '--text-on-accent': ['#0b1f3a', '#1c1916', '#fff', '#fff', '#142014', '#031003', '#1a0a18'],
    '--accent': ['#e8a44a', '#f0a35a', '#60cdff', '#64d2ff', '#f0d060', '#39ff14', '#ff7ac8'],
    '--accent-fill': ['#d9822b', '#e08a3a', '#0078d4', '#0071e3', '#d4a017', '#1aa31a', '#ff3d9a'],
    '--danger': ['#f0a0a0', '#f0a090', '#ff8a80', '#ff6961', '#f0a090', '#ff8a80', '#ff8a9a'],
    '--grid-header-bg': ['#132033', '#241e1a', '#2d2d2d', '#2c2c2e', '#1c2a18', '#0b140b', '#1c1028'],
    '--grid-header-text': ['#e8eef6', '#f3ebe0', '#f3f3f3', '#f5f5f7', '#f3f0d8', '#b6ffb6', '#ffe6f4'],
    '--ruler-bg': ['#132033', '#2a241e', '#2d2d2d', '#2c2c2e', '#1c2a18', '#0b140b', '#1c1028'],
    '--ruler-shade': ['#0e1a2c', '#211c18', '#242424', '#232325', '#152016', '#071007', '#140c1e'],
    '--ruler-tick': ['#a0b0c4', '#c4b6a4', '#c8c8c8', '#a1a1a6', '#c5cba0', '#6ec86e', '#d0a8c8'],
  },
};
const SHARED = {
  light: { '--bg-paper': '#fff', '--text-on-paper': '#1c1713', '--grid-bg': '#fff', '--grid-line': '#c8c1b6', '--grid-band': '#f4f5f7', '--overlay-scrim': '#10121873' },
  dark: { '--bg-paper': '#1c1e22', '--text-on-paper': '#f3f1ee', '--grid-bg': '#1c1e22', '--grid-line': '#4a4e55', '--grid-band': '#26282e', '--overlay-scrim': '#06080c8c' },
};
const MIXES = { light: { selection: 28, translucent: 82 }, dark: { selection: 32, translucent: 78 } };

// Every colour token of one palette (by index) and theme, as CSS values to compare against.
function expectedColours(theme, index) {
  const varying = Object.fromEntries(Object.entries(VARYING[theme]).map(([token, values]) => [token, values[index]]));
  return {
    ...SHARED[theme],
    ...varying,
    '--selection-fill': `color-mix(in srgb, ${varying['--accent-fill']} ${MIXES[theme].selection}%, transparent)`,
    '--chrome-translucent': `color-mix(in srgb, ${varying['--bg-raised']} ${MIXES[theme].translucent}%, transparent)`,
  };
}

describe('appearance in the browser', { skip }, () => {
  const session = useSession();

  // A fresh page: the system's colour scheme, what storage holds (or storage that throws), and
  // optionally without the editor's script, to see what the boot script alone did.
  async function load({ colorScheme = 'light', stored = {}, storageFails = false, editor = true } = {}) {
    const context = await session.browser.newContext({ viewport: VIEWPORT, colorScheme });
    await context.addInitScript(({ stored, storageFails }) => {
      if (storageFails) {
        Object.defineProperty(window, 'localStorage', { get() { throw new Error('storage is off'); } });
        return;
      }
      localStorage.setItem('tavrin.tips.seen', '1');
      for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
    }, { stored, storageFails });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    if (!editor) await page.route('**/main.js', (route) => route.abort());
    await page.goto(session.url);
    if (editor) {
      await page.waitForFunction(() => window.tavrin || document.body.textContent.includes('could not start'), null, { timeout: 15000 });
      const failed = await page.evaluate(() => (window.tavrin ? '' : document.body.textContent));
      if (failed) {
        await context.close();
        throw new Error(failed);
      }
    }
    return { context, page, errors };
  }

  const rootState = (page) => page.evaluate(() => {
    const root = document.documentElement;
    const attr = (name) => root.getAttribute(name);
    return {
      app: attr('data-app'), appearance: attr('data-appearance'), theme: attr('data-theme'), palette: attr('data-palette'),
      platform: attr('data-platform'), scheme: root.style.colorScheme,
    };
  });

  it('every palette and theme sets its 27 colour tokens; a missing or unknown palette gives the first', () =>
    session.scenario(async (ed) => {
      const cases = [];
      for (const theme of ['light', 'dark']) {
        PALETTES.forEach((palette, i) => cases.push({ palette, theme, expected: expectedColours(theme, i) }));
        cases.push({ palette: null, theme, expected: expectedColours(theme, 0) });
        cases.push({ palette: 'nope', theme, expected: expectedColours(theme, 0) });
      }
      // Colours are compared as the browser computes them, so #fff and #ffffff are the same.
      const mismatches = await ed.page.evaluate((cases) => {
        const root = document.documentElement;
        const probe = document.body.appendChild(document.createElement('div'));
        const colour = (value) => {
          probe.style.backgroundColor = '';
          probe.style.backgroundColor = value;
          return getComputedStyle(probe).backgroundColor;
        };
        const out = [];
        for (const { palette, theme, expected } of cases) {
          if (palette === null) root.removeAttribute('data-palette');
          else root.setAttribute('data-palette', palette);
          root.setAttribute('data-theme', theme);
          const tokens = Object.keys(expected);
          if (tokens.length !== 27) out.push(`${palette}/${theme}: ${tokens.length} tokens expected`);
          for (const token of tokens) {
            const got = colour(`var(${token})`);
            const want = colour(expected[token]);
            if (got !== want || got === '') out.push(`${palette}/${theme} ${token}: ${got}, expected ${want} (${expected[token]})`);
          }
        }
        probe.remove();
        return out;
      }, cases);
      assert.deepEqual(mismatches, []);
    }));

  it('aliases follow their tokens; sizes, fonts, shadow and focus ring are fixed; a Mac gets its rules', () =>
    session.scenario(async (ed) => {
      const got = await ed.page.evaluate(() => {
        const root = document.documentElement;
        root.setAttribute('data-palette', 'windows');
        root.setAttribute('data-theme', 'dark');
        const probe = document.body.appendChild(document.createElement('div'));
        const computed = (property, value) => {
          probe.style[property] = '';
          probe.style[property] = value;
          return getComputedStyle(probe)[property];
        };
        const aliases = {
          '--chrome': '--bg-chrome', '--chrome-raised': '--bg-raised', '--hairline': '--border', '--ink': '--text-on-paper',
          '--paper': '--bg-paper', '--paper-edge': '--border', '--muted': '--text-muted', '--cream': '--text',
          '--filament': '--accent-fill', '--filament-hot': '--accent', '--canvas': '--bg-canvas',
        };
        const style = getComputedStyle(root);
        const token = (name) => style.getPropertyValue(name).trim();
        const result = {
          aliases: Object.entries(aliases).filter(([a, t]) => computed('backgroundColor', `var(${a})`) !== computed('backgroundColor', `var(${t})`)),
          ui: computed('fontFamily', 'var(--ui)') === computed('fontFamily', 'var(--font-ui)'),
          font: computed('fontFamily', 'var(--font-ui)'),
          sizes: ['--font-size-xs', '--font-size-sm', '--font-size-md', '--font-size-lg', '--font-size-xl', '--space-1', '--space-2',
            '--space-3', '--space-4', '--space-5', '--radius-sm', '--radius-md', '--radius-lg', '--control-h', '--titlebar-h',
            '--toolbar-pad-mac'].map(token),
          shadow: computed('boxShadow', 'var(--shadow)') === computed('boxShadow', '0 18px 50px #00000047'),
          focus: computed('boxShadow', 'var(--focus-ring)') === computed('boxShadow', '0 0 0 3px color-mix(in srgb, #60cdff 45%, transparent)'),
          chrome: computed('backgroundColor', 'var(--bg-chrome)'),
        };
        const bar = document.querySelector('.title-bar');
        const title = document.querySelector('.title-bar .document-title');
        const look = () => {
          const b = bar.getBoundingClientRect();
          const t = title.getBoundingClientRect();
          return {
            page: getComputedStyle(document.body).backgroundColor,
            html: getComputedStyle(root).backgroundColor,
            pad: getComputedStyle(bar).paddingLeft,
            titleOffCentre: Math.abs((t.left + t.right) / 2 - (b.left + b.right) / 2),
          };
        };
        result.web = look();
        root.setAttribute('data-platform', 'macos');
        result.macos = look();
        probe.remove();
        return result;
      });
      assert.deepEqual(got.aliases, []);
      assert.equal(got.ui, true);
      assert.equal(got.font, '"Avenir Next", "Segoe UI", "Helvetica Neue", sans-serif');
      assert.deepEqual(got.sizes, ['10px', '11px', '12px', '13px', '15px', '4px', '8px', '12px', '16px', '24px', '4px', '6px',
        '10px', '28px', '52px', '78px']);
      assert.equal(got.shadow, true);
      assert.equal(got.focus, true, 'the focus ring is made from the accent');
      assert.equal(got.web.page, got.chrome);
      assert.notEqual(got.web.pad, '78px');
      assert.ok(got.web.titleOffCentre > 50, 'on the web the document title sits on the left');
      assert.deepEqual([got.macos.page, got.macos.html, got.macos.pad], ['rgba(0, 0, 0, 0)', 'rgba(0, 0, 0, 0)', '78px']);
      assert.ok(got.macos.titleOffCentre < 1, `on a Mac the document title is centred (off by ${got.macos.titleOffCentre}px)`);
    }));

  it('the boot script sets the theme before the editor runs, copying the stored word unchecked', async () => {
    const rows = [
      // stored appearance (undefined: none), system scheme -> data-appearance, data-theme
      [undefined, 'light', 'system', 'light'],
      [undefined, 'dark', 'system', 'dark'],
      ['system', 'dark', 'system', 'dark'],
      ['light', 'dark', 'light', 'light'],
      ['dark', 'light', 'dark', 'dark'],
      ['blue', 'dark', 'blue', 'dark'],
      ['blue', 'light', 'blue', 'light'],
    ];
    for (const [stored, colorScheme, appearance, theme] of rows) {
      const { context, page } = await load({ colorScheme, editor: false, stored: stored === undefined ? {} : { 'tavrin.appearance': stored } });
      const s = await rootState(page);
      await context.close();
      assert.deepEqual(s, { app: 'tavrin', appearance, theme, palette: null, platform: null, scheme: theme }, `${stored} on ${colorScheme}`);
    }
    // Storage that throws: only the light theme.
    const { context, page } = await load({ colorScheme: 'dark', editor: false, storageFails: true });
    const s = await rootState(page);
    await context.close();
    assert.deepEqual(s, { app: null, appearance: null, theme: 'light', palette: null, platform: null, scheme: '' });
  });

  it('the editor starts from the stored choices, checked, and draws in them', async () => {
    const rows = [
      // system scheme, stored, storage fails -> appearance, theme, palette, the page's background
      ['dark', { 'tavrin.appearance': 'blue', 'tavrin.palette': 'nope' }, false, 'system', 'dark', 'quorrel', '#0b1524'],
      ['light', { 'tavrin.appearance': 'dark', 'tavrin.palette': 'matrix' }, false, 'dark', 'dark', 'matrix', '#050805'],
      ['dark', { 'tavrin.appearance': 'light', 'tavrin.palette': 'miami' }, false, 'light', 'light', 'miami', '#f7eef4'],
      ['dark', { 'tavrin.palette': 'Warm' }, false, 'system', 'dark', 'quorrel', '#0b1524'],
    ];
    await startsAs(rows);
  });

  // Every read of storage at the start must survive storage that throws, or nothing starts.
  it('with storage switched off the editor still starts, with the default choices', async () => {
    await startsAs([['dark', {}, true, 'system', 'dark', 'quorrel', '#0b1524']]);
  });

  async function startsAs(rows) {
    for (const [colorScheme, stored, storageFails, appearance, theme, palette, background] of rows) {
      const { context, page, errors } = await load({ colorScheme, stored, storageFails });
      const s = await rootState(page);
      const [painted, want] = await page.evaluate((hex) => {
        const probe = document.body.appendChild(document.createElement('div'));
        probe.style.backgroundColor = hex;
        return [getComputedStyle(document.body).backgroundColor, getComputedStyle(probe).backgroundColor];
      }, background);
      await context.close();
      const label = JSON.stringify([colorScheme, stored, storageFails]);
      assert.deepEqual(errors, [], label);
      assert.deepEqual(s, { app: 'tavrin', appearance, theme, palette, platform: 'web', scheme: theme }, label);
      assert.equal(painted, want, `${label}: the page is painted in the palette's chrome colour`);
    }
  }

  it('while the appearance is system the theme follows the system at once; a fixed choice does not', async () => {
    const follow = await load({ colorScheme: 'light' });
    const notFollow = await load({ colorScheme: 'light', stored: { 'tavrin.appearance': 'light' } });
    try {
      for (const scheme of ['dark', 'light', 'dark']) {
        for (const { page } of [follow, notFollow]) {
          await page.emulateMedia({ colorScheme: scheme });
          // The change is told to the page when it next updates its rendering, before its frame
          // callbacks run.
          await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
        }
        const [a, b] = [await rootState(follow.page), await rootState(notFollow.page)];
        assert.deepEqual([a.appearance, a.theme, a.scheme], ['system', scheme, scheme], `system, switched to ${scheme}`);
        assert.deepEqual([b.appearance, b.theme, b.scheme], ['light', 'light', 'light'], `light, switched to ${scheme}`);
      }
      assert.deepEqual([...follow.errors, ...notFollow.errors], []);
    } finally {
      await follow.context.close();
      await notFollow.context.close();
    }
  });
});
