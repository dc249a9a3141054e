// What the benchmark scripts share: the tree's root, their command-line options, the median, and
// for the ones in Chromium a fresh editor page and a document handed to it.

import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

// Readers for option values: a path (made absolute), a number, a comma-separated list of numbers.
export const asPath = (value) => path.resolve(value);
export const asNumbers = (value) => value.split(',').map(Number);

// "--name value" pairs over the defaults; each name must have a reader, which turns its value
// into the option.
export function readOptions(argv, defaults, readers) {
  const o = { ...defaults };
  for (let i = 0; i < argv.length; i += 2) {
    const [flag, value] = [argv[i], argv[i + 1]];
    if (value === undefined) throw new Error(`${flag} needs a value`);
    const name = flag.startsWith('--') ? flag.slice(2) : '';
    if (!Object.hasOwn(readers, name)) throw new Error(`unknown option ${flag}`);
    o[name] = readers[name](value);
  }
  return o;
}

export const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length === 0 ? NaN : s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};

// --- the editor page in Chromium -------------------------------------------------------------

export const VIEWPORT = { width: 1280, height: 800 };

// A page of its own, the tips already seen, ready once the canvas has drawn its paper.
export async function freshPage(browser, url, contextOptions = {}) {
  const context = await browser.newContext({ viewport: VIEWPORT, ...contextOptions });
  await context.addInitScript(() => localStorage.setItem('tavrin.tips.seen', '1'));
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.tavrin && document.querySelector('.canvas-paper')?.childElementCount > 0, null, {
    timeout: 30000,
  });
  return { context, page };
}

export async function openInPage(page, json) {
  const r = await page.evaluate((text) => window.tavrin.openBytes(new TextEncoder().encode(text), false, 'bench.tavrin', null), json);
  if (!r.ok) throw new Error(`the bench document was refused: ${r.message}`);
}
