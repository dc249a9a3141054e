// The preference helpers' value forms: the page's own module, bundled by the same esbuild that
// builds the page, over a store kept in memory (and one that throws). The real store in Chromium,
// missing or throwing, is tests/e2e/preferences.test.mjs.

import { describe, it, before, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

// The Storage interface over a Map: keys and values as text, as the web view's store keeps them.
function memoryStore() {
  const items = new Map();
  return {
    items,
    getItem: (k) => (items.has(k) ? items.get(k) : null),
    setItem: (k, v) => items.set(k, String(v)),
    removeItem: (k) => items.delete(k),
  };
}

const throwingStore = () => {
  const refuse = () => {
    throw new Error('refused');
  };
  return { getItem: refuse, setItem: refuse, removeItem: refuse };
};

describe('preferences', () => {
  let prefs;
  let store;
  before(async () => {
    const out = await build({ entryPoints: [path.join(repo, 'appearance', 'preferences.ts')], bundle: true, format: 'esm', write: false, logLevel: 'silent' });
    prefs = await import(`data:text/javascript;base64,${Buffer.from(out.outputFiles[0].text).toString('base64')}`);
  });
  beforeEach(() => {
    store = memoryStore();
    globalThis.localStorage = store;
  });

  it('readPref parses the stored JSON and gives the fallback for absent, empty or unparsable text', () => {
    const rows = [
      // stored text (undefined: absent) -> value
      [undefined, 'fallback'],
      ['', 'fallback'],
      ['{"width":', 'fallback'],
      ['light', 'fallback'], // a bare word is not JSON
      ['null', null],
      ['0', 0],
      ['"text"', 'text'],
      ['{"a":[1,2]}', { a: [1, 2] }],
    ];
    for (const [text, expected] of rows) {
      store.items.clear();
      if (text !== undefined) store.items.set('k', text);
      assert.deepEqual(prefs.readPref('k', 'fallback'), expected, JSON.stringify(text));
    }
  });

  it('writePref stores JSON text, and stores nothing for a value without JSON text', () => {
    prefs.writePref('k', { width: 1000, height: 700.5 });
    assert.equal(store.items.get('k'), '{"width":1000,"height":700.5}');
    const cyclic = {};
    cyclic.self = cyclic;
    for (const value of [undefined, () => 1, cyclic, 10n]) {
      prefs.writePref('k', value);
      assert.equal(store.items.get('k'), '{"width":1000,"height":700.5}');
    }
  });

  it('readZoom: a finite number as it is, an object\'s numeric zoom, else the fallback; never clamped', () => {
    const rows = [
      ['2.5', 2.5],
      ['40', 40],
      ['-3', -3],
      ['{"zoom":0.5}', 0.5],
      ['{"zoom":"0.5"}', 1],
      ['"2"', 1],
      ['[2]', 1],
      ['true', 1],
      ['1e999', 1], // JSON's way to write Infinity
    ];
    for (const [text, expected] of rows) {
      store.items.set('tavrin.zoom', text);
      assert.equal(prefs.readZoom(), expected, text);
    }
    assert.equal(prefs.readZoom('tavrin.zoom', 0.75), 0.75);
    prefs.writeZoom(1.25);
    assert.equal(store.items.get('tavrin.zoom'), '1.25');
    prefs.writeZoom(NaN);
    assert.equal(store.items.get('tavrin.zoom'), '1.25');
  });

  it('bare words and flags compare exactly; a time that is missing or malformed becomes now and is stored', () => {
    store.items.set('w', 'Dark');
    assert.equal(prefs.readWord('w', ['light', 'dark', 'system'], 'system'), 'system');
    store.items.set('w', 'dark');
    assert.equal(prefs.readWord('w', ['light', 'dark', 'system'], 'system'), 'dark');

    for (const [text, on] of [['1', true], ['0', false], ['true', false], [' 1', false]]) {
      store.items.set('f', text);
      assert.equal(prefs.readFlag('f'), on, text);
    }
    prefs.writeFlag('f', true);
    assert.equal(store.items.get('f'), '1');
    prefs.writeFlag('f', false);
    assert.equal(store.items.get('f'), '0');

    store.items.set('t', '1700000000000');
    assert.equal(prefs.readTimeOrStoreNow('t', 5), 1700000000000);
    for (const bad of ['', '0', '-5', '1.5', '17e11', 'soon', '99999999999999999999']) {
      store.items.set('t', bad);
      assert.equal(prefs.readTimeOrStoreNow('t', 1234), 1234, bad);
      assert.equal(store.items.get('t'), '1234', bad);
    }
  });

  it('the sync record reads missing or unreadable fields as 0', () => {
    const rows = [
      [undefined, { localChangedAt: 0, lastSync: 0 }],
      ['not json', { localChangedAt: 0, lastSync: 0 }],
      ['{"lastSync":5}', { localChangedAt: 0, lastSync: 5 }],
      ['{"localChangedAt":"7","lastSync":9}', { localChangedAt: 0, lastSync: 9 }],
    ];
    for (const [text, expected] of rows) {
      store.items.clear();
      if (text !== undefined) store.items.set('corvane.account.tavrin-app', text);
      assert.deepEqual(prefs.readSyncMeta(), expected, String(text));
    }
    prefs.writeSyncMeta({ localChangedAt: 3, lastSync: 4 });
    assert.equal(store.items.get('corvane.account.tavrin-app'), '{"localChangedAt":3,"lastSync":4}');
  });

  it('a store that throws, or none at all, gives the defaults, drops writes and tells reads apart as unreadable', () => {
    for (const broken of [throwingStore(), undefined]) {
      globalThis.localStorage = broken;
      assert.equal(prefs.readPref('k', 'fallback'), 'fallback');
      assert.equal(prefs.readZoom(), 1);
      assert.equal(prefs.readFlag('f'), false);
      assert.deepEqual(prefs.readStoredText('k'), { readable: false });
      assert.equal(prefs.readTimeOrStoreNow('t', 99), 99);
      assert.doesNotThrow(() => {
        prefs.writePref('k', 1);
        prefs.writeText('k', 'x');
        prefs.removePref('k');
      });
    }
    globalThis.localStorage = memoryStore();
    assert.deepEqual(prefs.readStoredText('k'), { readable: true, text: null });
  });
});
