// The page's stored preferences in real Chromium: a store that is missing or throws on every
// access never stops the editor (defaults, dropped writes), the zoom's stored forms and its
// write on every change, and the window's size and place kept through a stand-in host (the host
// is outside the page; the real host is driven in tests/host/window_state.test.mjs).

import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { skipReason, useSession } from './browser.mjs';

const started = () => window.tavrin && document.querySelector('.canvas-paper')?.childElementCount > 0;

// Page-level stand-ins for a store that cannot be used: reaching localStorage throws (storage
// switched off), or the store is there and every access throws (a refused or broken store).
const BROKEN_STORES = {
  'localStorage itself throws': () => {
    Object.defineProperty(window, 'localStorage', {
      configurable: true,
      get() {
        throw new DOMException('storage is disabled', 'SecurityError');
      },
    });
  },
  'every access throws': () => {
    const refuse = () => {
      throw new DOMException('the store refused', 'QuotaExceededError');
    };
    for (const name of ['getItem', 'setItem', 'removeItem', 'key', 'clear']) Storage.prototype[name] = refuse;
  },
};

describe('stored preferences', { skip: skipReason() }, () => {
  const session = useSession();

  for (const [name, breakStore] of Object.entries(BROKEN_STORES)) {
    it(`with a store where ${name}, the editor starts with the defaults, and zooming works unremembered`, () =>
      session.scenario(async (ed) => {
        await ed.context.addInitScript(breakStore);
        await ed.page.reload();
        await ed.page.waitForFunction(started);
        const root = await ed.page.evaluate(() => ({
          appearance: document.documentElement.getAttribute('data-appearance'),
          palette: document.documentElement.getAttribute('data-palette'),
        }));
        assert.deepEqual(root, { appearance: 'system', palette: 'quorrel' });
        assert.equal((await ed.snapshot()).zoom, 1);
        await ed.page.evaluate(() => window.tavrin.command('view-zoom-in'));
        assert.ok((await ed.snapshot()).zoom > 1);
        // No tips either: storage that cannot be read must not show them at every start.
        assert.equal(await ed.page.getByRole('dialog').count(), 0);
      }));
  }

  it('reads the zoom from each stored form, unclamped, and anything else as 1', () =>
    session.scenario(async (ed) => {
      const cases = [
        ['2.5', 2.5],
        ['{"zoom":0.5}', 0.5],
        ['"2"', 1],
        ['{"zoom":"2"}', 1],
        ['', 1],
        ['not json', 1],
        ['null', 1],
        [null, 1],
      ];
      for (const [stored, zoom] of cases) {
        await ed.page.evaluate((text) => (text === null ? localStorage.removeItem('tavrin.zoom') : localStorage.setItem('tavrin.zoom', text)), stored);
        await ed.page.reload();
        await ed.page.waitForFunction(started);
        assert.equal((await ed.snapshot()).zoom, zoom, `stored ${JSON.stringify(stored)}`);
      }
    }));

  it('writes the zoom as a JSON number on every change, and the next start opens at it', () =>
    session.scenario(async (ed) => {
      const stored = () => ed.page.evaluate(() => localStorage.getItem('tavrin.zoom'));
      assert.equal(await stored(), null);
      for (const id of ['view-zoom-in', 'view-zoom-in', 'view-zoom-out']) {
        await ed.page.evaluate((command) => window.tavrin.command(command), id);
        assert.equal(await stored(), JSON.stringify((await ed.snapshot()).zoom), id);
      }
      const zoom = (await ed.snapshot()).zoom;
      assert.notEqual(zoom, 1);
      await ed.page.reload();
      await ed.page.waitForFunction(started);
      assert.equal((await ed.snapshot()).zoom, zoom);
    }));
});

// A host that answers the window's operations at scale factor 2 and records every call. The
// window's notifications are sent with window.__tavrinHostEvent, as the real host sends them.
function standInHost() {
  window.hostCalls = [];
  const answers = {
    window_scale_factor: 2,
    window_inner_size: { width: 2000, height: 1400 },
    window_outer_position: { x: 100, y: -60 },
    get_recent_files: [],
  };
  window.webkit = {
    messageHandlers: {
      tavrin: {
        postMessage: async (text) => {
          const { command, args } = JSON.parse(text);
          window.hostCalls.push({ command, args, at: performance.now() });
          return JSON.stringify({ ok: true, value: command in answers ? answers[command] : null });
        },
      },
    },
  };
}

const windowCalls = (page) =>
  page.evaluate(() => window.hostCalls.filter((c) => c.command.startsWith('window_')).map(({ command, args }) => ({ command, args })));

describe('the window\'s size and place, through the host', { skip: skipReason() }, () => {
  const session = useSession();

  it('restores a record of at least 400×300, its position only when both coordinates are finite numbers', () =>
    session.scenario(async (ed) => {
      await ed.context.addInitScript(standInHost);
      const size = (width, height) => ({ command: 'window_set_size', args: { width, height } });
      const position = (x, y) => ({ command: 'window_set_position', args: { x, y } });
      const cases = [
        [null, []],
        ['{"width":399,"height":800,"x":10,"y":20}', []],
        ['{"width":800,"height":299,"x":10,"y":20}', []],
        ['{"width":400,"height":300}', [size(400, 300)]],
        // Used as stored: not checked against the minimum or the displays connected now.
        ['{"width":500.5,"height":350,"x":-1200,"y":-40}', [size(500.5, 350), position(-1200, -40)]],
        ['{"width":1000,"height":700,"x":10}', [size(1000, 700)]],
        ['{"width":1000,"height":700,"x":"10","y":20}', [size(1000, 700)]],
        ['{"width":1000,"height":700,"x":null,"y":20}', [size(1000, 700)]],
        // Malformed records read as absent.
        ['{"width":"1000","height":700}', []],
        ['[1000,700]', []],
        ['1000', []],
        ['not json', []],
      ];
      for (const [stored, expected] of cases) {
        await ed.page.evaluate((text) => (text === null ? localStorage.removeItem('tavrin.window') : localStorage.setItem('tavrin.window', text)), stored);
        await ed.page.reload();
        await ed.page.waitForFunction(started);
        // The restore is the first window call the page makes; nothing else is asked at start.
        await ed.page.evaluate(() => new Promise((r) => setTimeout(r, 50)));
        assert.deepEqual(await windowCalls(ed.page), expected, `stored ${stored}`);
      }
    }));

  it('saves once, in logical pixels, 300 ms after the last of a burst of moves and resizes', () =>
    session.scenario(async (ed) => {
      await ed.context.addInitScript(standInHost);
      await ed.page.clock.install();
      await ed.page.reload();
      await ed.page.waitForFunction(started);
      await ed.page.evaluate(() => localStorage.removeItem('tavrin.window'));
      await ed.page.clock.pauseAt(Date.now() + 60_000);
      const send = (name, payload) =>
        ed.page.evaluate(([n, p]) => window.__tavrinHostEvent(n, JSON.stringify(p)), [name, payload]);
      const stored = () => ed.page.evaluate(() => localStorage.getItem('tavrin.window'));
      const reads = () => ed.page.evaluate(() => window.hostCalls.filter((c) => c.command === 'window_scale_factor').length);

      // A drag: moves and resizes 100 ms apart, each putting the save off again.
      for (let i = 0; i < 5; i++) {
        await send(i % 2 ? 'window-resized' : 'window-moved', i % 2 ? { width: 2000, height: 1400 } : { x: 100 + i, y: -60 });
        await ed.page.clock.runFor(100);
      }
      assert.equal(await reads(), 0);
      await ed.page.clock.runFor(199); // 299 ms after the last notification
      assert.equal(await reads(), 0);
      assert.equal(await stored(), null);
      await ed.page.clock.runFor(1);
      await ed.page.waitForFunction(() => localStorage.getItem('tavrin.window') !== null);
      assert.deepEqual(JSON.parse(await stored()), { width: 1000, height: 700, x: 50, y: -30 });
      assert.equal(await reads(), 1);
      await ed.page.clock.runFor(2000);
      assert.equal(await reads(), 1, 'one save for the whole burst');
    }));

  it('a failing host leaves the window and the store alone and nothing is thrown', () =>
    session.scenario(async (ed) => {
      await ed.context.addInitScript(() => {
        window.webkit = { messageHandlers: { tavrin: { postMessage: async () => JSON.stringify({ ok: false, error: 'the main window has gone' }) } } };
      });
      await ed.page.evaluate(() => localStorage.setItem('tavrin.window', '{"width":1000,"height":700,"x":1,"y":2}'));
      await ed.page.reload();
      await ed.page.waitForFunction(started);
      await ed.page.evaluate(() => window.__tavrinHostEvent('window-moved', '{"x":1,"y":2}'));
      await ed.page.evaluate(() => new Promise((r) => setTimeout(r, 400)));
      assert.equal(await ed.page.evaluate(() => localStorage.getItem('tavrin.window')), '{"width":1000,"height":700,"x":1,"y":2}');
    }));
});
