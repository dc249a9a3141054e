// What the page tests share: the built page (build/page, never built here) served on 127.0.0.1,
// one headless Chromium per test file with a fresh profile, and a fresh browser context per
// test, so storage, zoom and downloads never leak from one scenario into the next.
//
// Tests act as a user does (roles, labels, tooltips, the mouse and the keyboard) and check the
// outcome both on screen and in the document the core holds: window.tavrin is the page's store.

import fs from 'node:fs';
import { after, before } from 'node:test';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { failUnderCI } from '../ci.mjs';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const pageRoot = process.env.TAVRIN_PAGE_DIR || path.join(repo, 'build', 'page');
export const chromiumPath = process.env.TAVRIN_CHROMIUM || '/usr/bin/chromium';

const CHROMIUM_ARGS = ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run'];

// Why the page suite cannot run here, or false when it can; `more` names further parts a suite
// needs, as a reason or false. Given to describe() as its skip option, so a missing build shows up
// as a named skip rather than as a pile of failures.
export function skipReason(...more) {
  return failUnderCI(missingPagePart() || more.find(Boolean) || false);
}

function missingPagePart() {
  if (!fs.existsSync(path.join(pageRoot, 'index.html')) || !fs.existsSync(path.join(pageRoot, 'tavrin-core.wasm'))) {
    return `the built page is missing (${pageRoot}): run "make page" (or node scripts/build-page.mjs after "make wasm") first`;
  }
  if (!fs.existsSync(chromiumPath)) return `Chromium is missing (${chromiumPath}): run scripts/bootstrap`;
  if (!fs.existsSync(path.join(repo, 'node_modules', 'playwright-core'))) return 'playwright-core is missing: run scripts/bootstrap';
  return false;
}

export { failUnderCI };

export async function launchChromium() {
  const { chromium } = await import('playwright-core');
  return chromium.launch({ executablePath: chromiumPath, headless: true, args: CHROMIUM_ARGS });
}

// The session of the enclosing describe(): started before its tests, closed after them. The
// object answers for the session once it has started.
export function useSession() {
  let session;
  before(async () => {
    session = await startSession();
  });
  after(async () => {
    await session?.close();
  });
  return {
    get url() { return session.url; },
    get browser() { return session.browser; },
    open: (options) => session.open(options),
    scenario: (run, options) => session.scenario(run, options),
  };
}

// One server and one browser for a test file. Each scenario then runs in session.scenario()
// (or opens its own page with session.open()), on a fresh context.
export async function startSession() {
  const { servePage } = await import(path.join(repo, 'scripts', 'serve-page.mjs'));
  const server = await servePage(pageRoot, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launchChromium();
  return {
    url,
    browser,
    open: (options) => openEditor(browser, url, options),
    // One scenario on its own fresh page; an uncaught error in the page fails it.
    async scenario(run, options) {
      const ed = await openEditor(browser, url, options);
      try {
        await run(ed);
        if (ed.errors.length) throw new Error(`the page threw: ${ed.errors.join('; ')}`);
      } finally {
        await ed.close();
      }
    },
    async close() {
      await browser.close();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

export const VIEWPORT = { width: 1280, height: 800 };

// A fresh context and page with the editor started. The first-run tips are marked as seen
// beforehand (the tips are not what these scenarios are about, and they would cover the page),
// unless { tips: true }; `context` adds options of the browser context (a time zone, say);
// `storage` holds keys and texts stored before the page starts.
export async function openEditor(browser, url, { tips = false, viewport = VIEWPORT, context: contextOptions = {}, storage = {} } = {}) {
  const context = await browser.newContext({ viewport, acceptDownloads: true, ...contextOptions });
  if (!tips) await context.addInitScript(() => localStorage.setItem('tavrin.tips.seen', '1'));
  if (Object.keys(storage).length) {
    await context.addInitScript((stored) => {
      for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
    }, storage);
  }
  const page = await context.newPage();
  // A listener for the whole page keeps file-chooser interception switched on: switching it on
  // anew for every wait races with the key press that opens the chooser.
  page.on('filechooser', () => {});
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  // Ready when the store exists and the paper is drawn; the start-up failure text ends the wait
  // at once (a page rebuilt while it loads, say) instead of running into the timeout.
  let failure = '';
  try {
    const started = await page.waitForFunction(() => (window.tavrin && document.querySelector('.canvas-paper')?.childElementCount > 0) ||
      (document.body?.innerText.startsWith('Tavrin could not start') && document.body.innerText), null, { timeout: 15000 });
    const value = await started.jsonValue();
    if (typeof value === 'string') failure = value;
  } catch (e) {
    failure = e.message;
  }
  if (failure) {
    await context.close();
    throw new Error(`the editor did not start: ${failure.slice(0, 300)}; page errors: ${JSON.stringify(errors)}`);
  }
  return new Editor(context, page, errors);
}

// The user's side (mouse and keyboard on the page) plus readers of the core's state.
export class Editor {
  constructor(context, page, errors) {
    this.context = context;
    this.page = page;
    this.errors = errors;
    this.canvas = page.getByTestId('canvas');
  }

  async close() {
    await this.context.close();
  }

  // --- the core's state -------------------------------------------------------------------

  snapshot() {
    return this.page.evaluate(() => window.tavrin.editor.state());
  }
  panels() {
    return this.page.evaluate(() => window.tavrin.editor.panels());
  }
  async document() {
    return JSON.parse(await this.page.evaluate(() => window.tavrin.editor.documentJson()));
  }
  async currentPage() {
    const doc = await this.document();
    return doc.pages.find((p) => p.id === doc.currentPageId);
  }
  // Every object of the current page, all layers, in document order.
  async objects() {
    return (await this.currentPage()).layers.flatMap((l) => l.objects);
  }
  async shapes() {
    return (await this.objects()).filter((o) => o.type === 'shape');
  }
  async connectors() {
    return (await this.objects()).filter((o) => o.type === 'connector');
  }
  async object(id) {
    return (await this.objects()).find((o) => o.id === id);
  }
  status() {
    return this.page.evaluate(() => window.tavrin.status);
  }

  // Opens a document as a file would be opened (the view starts at zoom 1, pan (48, 32)).
  async openDocument(doc, fileName = 'Fixture.tavrin') {
    const result = await this.page.evaluate(([json, name]) =>
      window.tavrin.openBytes(new TextEncoder().encode(json), false, name, null), [JSON.stringify(doc), fileName]);
    if (!result.ok) throw new Error(`the fixture was refused: ${result.message}`);
  }

  // --- the mouse, in page units -----------------------------------------------------------

  // Window position of a page point under the current zoom and pan.
  async at(x, y) {
    const [box, s] = await Promise.all([this.canvas.boundingBox(), this.snapshot()]);
    return { x: box.x + s.pan.x + x * s.zoom, y: box.y + s.pan.y + y * s.zoom };
  }

  async hover(x, y) {
    const p = await this.at(x, y);
    await this.page.mouse.move(p.x, p.y);
  }

  async click(x, y, { shift = false } = {}) {
    const p = await this.at(x, y);
    await this.withShift(shift, () => this.page.mouse.click(p.x, p.y));
  }

  async doubleClick(x, y) {
    const p = await this.at(x, y);
    await this.page.mouse.dblclick(p.x, p.y);
  }

  // Press at one page point, move through `steps` pointer moves to the other, release. Both
  // points are converted before the press, so the drag is exact even if the view moved.
  async drag(from, to, { shift = false, steps = 5 } = {}) {
    const a = await this.at(...from);
    const b = await this.at(...to);
    await this.withShift(shift, async () => {
      await this.page.mouse.move(a.x, a.y);
      await this.page.mouse.down();
      await this.page.mouse.move(b.x, b.y, { steps });
      await this.page.mouse.up();
    });
  }

  async withShift(shift, run) {
    if (shift) await this.page.keyboard.down('Shift');
    try {
      await run();
    } finally {
      if (shift) await this.page.keyboard.up('Shift');
    }
  }

  // A key or a chord as Playwright names them: 'Escape', 'Control+z', 'Control+Shift+s'.
  press(keys) {
    return this.page.keyboard.press(keys);
  }

  // --- what is on screen ------------------------------------------------------------------

  // Ids of the objects drawn on the canvas, in drawing order.
  drawnIds() {
    return this.page.evaluate(() =>
      [...document.querySelectorAll('.canvas-connectors > g, .canvas-shapes > g')].map((g) => g.dataset.id));
  }

  // Toolbar and status-bar buttons are found by their tooltips, which name each one exactly
  // outside the stencil palette, whose entries carry tooltips of their own ("Ellipse" is in both).
  byTitle(title) {
    return this.page.getByTitle(title, { exact: true }).and(this.page.locator(':not(.stencil-palette *)'));
  }
  // The file buttons of the title bar ("Open" is also the label of an unlocked layer's lock).
  titleBarButton(name) {
    return this.page.getByRole('banner').getByRole('button', { name, exact: true });
  }
  button(name) {
    return this.page.getByRole('button', { name, exact: true });
  }
  dialog(name) {
    return this.page.getByRole('dialog', { name });
  }
}

// Whether a control carries the mark of the active choice (a tool, a swatch, a tab).
export function isActive(locator) {
  return locator.evaluate((e) => e.classList.contains('is-active'));
}

// --- small documents ----------------------------------------------------------------------

export function shape(id, x, y, w, h, extra = {}) {
  return { type: 'shape', id, kind: 'rect', x, y, w, h, text: '', ...extra };
}

export function connector(id, from, to, extra = {}) {
  return { type: 'connector', id, kind: 'straight', from: { shapeId: from, port: 'auto' }, to: { shapeId: to, port: 'auto' }, ...extra };
}

// A one-page document; `layers` is a list of object lists (bottom layer first) or of layer
// objects with their own fields. Grid snapping is off unless asked for, so positions in the
// scenarios are exactly what the pointer did. Fields left out are filled in by the reader.
export function diagram(layers, { snap = false, guides = true } = {}) {
  const toLayer = (l, i) => ({ id: `l${i + 1}`, name: `Layer ${i + 1}`, ...(Array.isArray(l) ? { objects: l } : l) });
  const page = { id: 'p1', name: 'Page 1', grid: { size: 16, visible: true, snap }, guides, layers: layers.map(toLayer) };
  return { format: 'tavrin', version: 1, pages: [page], currentPageId: 'p1' };
}

// The editing aids drawn over the page, read back from the canvas: guide lines (the long lines
// across the whole page), other lines (the connection preview), handles (white squares) and
// other rectangles (the drawing preview and the marquee).
export async function readAids(page) {
  const items = await page.evaluate(() =>
    [...document.querySelectorAll('.canvas-aids > *')].map((e) => ({
      tag: e.localName,
      ...Object.fromEntries([...e.attributes].map((a) => [a.name, a.value])),
    })));
  const num = (v) => Number(v);
  const lines = items.filter((e) => e.tag === 'line');
  const rects = items.filter((e) => e.tag === 'rect');
  return {
    guides: lines.filter((l) => num(l.x1) === -2000 || num(l.y1) === -2000)
      .map((l) => (num(l.y1) === -2000 ? { axis: 'x', at: num(l.x1) } : { axis: 'y', at: num(l.y1) })),
    previews: lines.filter((l) => num(l.x1) !== -2000 && num(l.y1) !== -2000),
    handles: rects.filter((r) => r.fill === '#fff').map((r) => ({ x: num(r.x) + num(r.width) / 2, y: num(r.y) + num(r.height) / 2 })),
    boxes: rects.filter((r) => r.fill !== '#fff').map((r) => ({ x: num(r.x), y: num(r.y), w: num(r.width), h: num(r.height) })),
  };
}
