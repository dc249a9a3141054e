// The controls around the canvas in real Chromium, for what the panel scenarios leave aside:
// the title bar, the toolbar's full row and the commands it hands to the page, what the format
// panel shows for each selection, fields that keep the caret while every keystroke goes to the
// core, the tab row when it grows long, keys inside the rename prompt, and the status line.

import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { connector, diagram, shape, skipReason, useSession } from './browser.mjs';

const skip = skipReason();

// Two shapes and the connector between them. The first shape is bold, on the fill swatch
// #ffe3c2 and the line swatch #d9822b; the second is normal and italic.
const FIXTURE = diagram([[
  shape('a', 40, 40, 120, 60, { text: 'Alpha', style: { fill: '#ffe3c2', stroke: '#d9822b', strokeWidth: 2, fontSize: 13, fontWeight: 700 } }),
  shape('b', 240, 140, 120, 60, { text: 'Beta', style: { fontStyle: 'italic', fontSize: 20 } }),
  connector('c', 'a', 'b', { kind: 'elbow', label: 'go', endArrow: 'arrow' }),
]]);

describe('controls around the canvas in the browser', { skip }, () => {
  const session = useSession();
  const scenario = (run) => session.scenario(run);

  const classes = (locator) => locator.evaluate((e) => [...e.classList]);
  const isActive = async (locator) => (await classes(locator)).includes('is-active');
  // Page commands the core hands back: recorded in the page instead of run.
  const recordPageCommands = (ed, ids) => ed.page.evaluate((list) => {
    window.ran = [];
    for (const id of list) window.tavrin.registerCommand(id, () => window.ran.push(id));
  }, ids);
  const ran = (ed) => ed.page.evaluate(() => window.ran);

  it('title bar: brand, document title with the unsaved mark, file buttons, drag area', () => scenario(async (ed) => {
    await ed.openDocument(FIXTURE, 'Flow.tavrin');
    const brand = ed.page.getByRole('banner').getByRole('button', { name: 'Tavrin', exact: true });
    assert.equal(await brand.getAttribute('title'), 'About Tavrin');

    const title = ed.page.locator('.document-title');
    const dot = ed.page.getByRole('img', { name: 'Unsaved changes' });
    assert.deepEqual([await title.textContent(), await title.getAttribute('title'), await dot.count()], ['Flow.tavrin', 'Flow.tavrin', 0]);
    assert.equal((await classes(title)).includes('is-dirty'), false);

    await ed.click(100, 70);
    await ed.button('Fill #ffffff').click();
    assert.deepEqual([await title.getAttribute('title'), await dot.count()], ['Flow.tavrin — unsaved changes', 1]);
    assert.equal((await classes(title)).includes('is-dirty'), true);

    const ids = ['file-new-template', 'file-new', 'file-open', 'file-save'];
    await recordPageCommands(ed, ids);
    for (const label of ['Templates', 'New', 'Open', 'Save']) await ed.titleBarButton(label).click();
    assert.deepEqual(await ran(ed), ids);
    assert.ok((await classes(ed.titleBarButton('Open'))).includes('ctl-btn-primary'), 'Open is the primary button');

    // The bar drags the window; its buttons do not.
    const region = (sel) => ed.page.locator(sel).first().evaluate((e) => getComputedStyle(e).getPropertyValue('-webkit-app-region'));
    assert.deepEqual([await region('.title-bar'), await region('.title-bar button')], ['drag', 'no-drag']);
  }));

  it('toolbar: every button in order, the marks each choice leaves, commands handed to the page', () => scenario(async (ed) => {
    const toolbar = ed.page.getByRole('toolbar');
    const items = await toolbar.locator('button, [role=separator]').evaluateAll((es) =>
      es.map((e) => (e.getAttribute('role') === 'separator' ? '|' : `${e.textContent}=${e.title}`)));
    assert.deepEqual(items, [
      'Select=Select (V)', 'Hand=Pan (H or space)', '|',
      'Rounded=Rounded rectangle', 'Rectangle=Rectangle', 'Ellipse=Ellipse', 'Diamond=Diamond', 'Start=Start / End', 'Text=Text (T)', '|',
      'Connector=Connector (L)', 'Straight=Straight connector', 'Elbow=Elbow connector', 'Curve=Curve connector', '|',
      'Left=Align left', 'Center=Align center', 'Top=Align top', '|',
      'Layout ↓=Auto-layout top to bottom', 'Layout →=Auto-layout left to right', 'Mind map=Auto-layout mind map',
    ]);

    const marked = () => toolbar.locator('button.is-active').allTextContents();
    assert.deepEqual(await marked(), ['Select', 'Elbow']);
    // Each choice: the state the core ends in and the buttons then marked. A shape button
    // marks only itself, and the text tool keeps the shape kind for later.
    const cases = [
      ['Diamond', { tool: 'shape', shapeKind: 'diamond' }, ['Diamond', 'Elbow']],
      ['Start', { tool: 'shape', shapeKind: 'stadium' }, ['Start', 'Elbow']],
      ['Text', { tool: 'text', shapeKind: 'stadium' }, ['Text', 'Elbow']],
      ['Rounded', { tool: 'shape', shapeKind: 'round-rect' }, ['Rounded', 'Elbow']],
      ['Connector', { tool: 'connector' }, ['Connector', 'Elbow']],
      ['Curve', { tool: 'connector', connectorKind: 'curve' }, ['Connector', 'Curve']],
      ['Select', { tool: 'select', connectorKind: 'curve' }, ['Select', 'Curve']],
    ];
    for (const [label, want, marks] of cases) {
      await toolbar.getByRole('button', { name: label, exact: true }).click();
      const s = await ed.snapshot();
      for (const [k, v] of Object.entries(want)) assert.equal(s[k], v, `${label}: ${k}`);
      assert.deepEqual(await marked(), marks, `${label}: marked buttons`);
    }

    // A kind button also restyles the selected connectors.
    await ed.openDocument(FIXTURE);
    assert.equal(await ed.button('Left').evaluate((e) => getComputedStyle(e).opacity), '0.45', 'disabled align is dimmed');
    await ed.press('Control+a');
    await ed.button('Straight').click();
    assert.equal((await ed.object('c')).kind, 'straight');

    // Layout is the page's to run, and the buttons are there with or without a selection.
    const layouts = ['arrange-layout-tb', 'arrange-layout-lr', 'arrange-layout-mind'];
    await recordPageCommands(ed, layouts);
    await ed.press('Escape');
    for (const label of ['Layout ↓', 'Layout →', 'Mind map']) await ed.button(label).click();
    assert.deepEqual(await ran(ed), layouts);
  }));

  it('format panel: the sections each selection calls for, with the first objects values', () => scenario(async (ed) => {
    await ed.openDocument(FIXTURE);
    const panel = ed.page.getByRole('region', { name: 'Format' });
    const shown = async () => ({
      empty: await panel.getByText('Select a shape or a line to edit its style.').count(),
      shape: await panel.getByRole('textbox', { name: 'Text', exact: true }).count(),
      connector: await panel.getByRole('textbox', { name: 'Line label' }).count(),
    });
    assert.deepEqual(await shown(), { empty: 1, shape: 0, connector: 0 });
    // Select all, then Shift+click both shapes off: the connector alone.
    await ed.press('Control+a');
    await ed.click(100, 70, { shift: true });
    await ed.click(300, 170, { shift: true });
    assert.deepEqual((await ed.snapshot()).selection, ['c']);
    assert.deepEqual(await shown(), { empty: 0, shape: 0, connector: 1 });
    await ed.press('Control+a');
    assert.deepEqual(await shown(), { empty: 0, shape: 1, connector: 1 });

    assert.deepEqual(await panel.locator('.format-label').allTextContents(),
      ['Text', 'Fill', 'Line', 'Line width', 'Font size', 'Line label', 'Line style', 'Arrow']);
    const swatches = panel.locator('.ctl-swatch');
    assert.deepEqual(await swatches.evaluateAll((es) => es.map((e) => e.getAttribute('aria-label'))), [
      'Fill #eef3fb', 'Fill #ffffff', 'Fill #ffe3c2', 'Fill #fff4d6', 'Fill #d9efe8', 'Fill #f3d6e2', 'Fill #16397a',
      'Line #16397a', 'Line #d9822b', 'Line #333333', 'Line #6b7280', 'Line #1aa39a',
    ]);
    assert.deepEqual(await panel.locator('.ctl-swatch.is-active').evaluateAll((es) => es.map((e) => e.getAttribute('aria-label'))),
      ['Fill #ffe3c2', 'Line #d9822b']);

    const value = (role, name) => panel.getByRole(role, { name, exact: true }).inputValue();
    assert.deepEqual(
      [await value('textbox', 'Text'), await value('spinbutton', 'Line width'), await value('spinbutton', 'Font size'),
        await value('textbox', 'Line label'), await value('combobox', 'Line style'), await value('combobox', 'Arrow')],
      ['Alpha', '2', '13', 'go', 'elbow', 'arrow'],
    );
    assert.deepEqual([await isActive(ed.button('Bold')), await isActive(ed.button('Italic'))], [true, false]);
    const attrs = (name, list) => Promise.all(list.map((a) => panel.getByRole('spinbutton', { name }).getAttribute(a)));
    assert.deepEqual(await attrs('Line width', ['min', 'max', 'step']), ['0', '8', '0.25']);
    assert.deepEqual(await attrs('Font size', ['min', 'max']), ['8', '48']);
  }));

  it('format panel and layer list: fields keep the caret while each keystroke reaches the document', () => scenario(async (ed) => {
    await ed.openDocument(FIXTURE);
    await ed.click(100, 70);
    await ed.click(300, 170, { shift: true });
    const texts = async () => (await ed.shapes()).map((s) => s.text);

    // Typing inside the text: the caret stays where the typing is.
    const text = ed.page.getByRole('textbox', { name: 'Text', exact: true });
    await text.click();
    await text.evaluate((e) => e.setSelectionRange(2, 2));
    await ed.page.keyboard.type('xy');
    assert.deepEqual([await text.inputValue(), await text.evaluate((e) => e.selectionStart)], ['Alxypha', 4]);
    assert.deepEqual(await texts(), ['Alxypha', 'Alxypha']);
    await ed.page.keyboard.press('Backspace');
    assert.deepEqual([await text.inputValue(), await text.evaluate((e) => e.selectionStart)], ['Alxpha', 3]);

    const name = ed.page.getByRole('textbox', { name: 'Layer name' });
    await name.click();
    await name.evaluate((e) => e.setSelectionRange(0, 0));
    await ed.page.keyboard.type('My ');
    assert.deepEqual([await name.inputValue(), await name.evaluate((e) => e.selectionStart)], ['My Layer 1', 3]);
    assert.equal((await ed.currentPage()).layers[0].name, 'My Layer 1');

    // The number fields step by their own arrows, and a typed decimal survives its dot.
    const width = ed.page.getByRole('spinbutton', { name: 'Line width' });
    await width.click();
    await ed.press('Control+a');
    await ed.page.keyboard.type('1.5');
    assert.equal(await width.inputValue(), '1.5');
    await ed.page.keyboard.press('ArrowUp');
    assert.deepEqual((await ed.shapes()).map((s) => s.style.strokeWidth), [1.75, 1.75]);
    assert.deepEqual((await ed.snapshot()).selection, ['a', 'b'], 'no key reached the editor');
  }));

  it('page tabs: a long row scrolls and keeps the current tab in view; one page has no Delete', () => scenario(async (ed) => {
    const add = ed.byTitle('Add page');
    assert.equal(await add.textContent(), '+ Page');
    for (let i = 0; i < 24; i++) await add.click();
    const row = ed.page.locator('.page-tabs');
    const [scrollW, clientW] = await row.evaluate((e) => [e.scrollWidth, e.clientWidth]);
    assert.ok(scrollW > clientW, 'the tab row overflows');
    const inView = async (name) => {
      const [r, t] = await Promise.all([row.boundingBox(), ed.page.getByRole('tab', { name, exact: true }).boundingBox()]);
      return t.x >= r.x - 0.5 && t.x + t.width <= r.x + r.width + 0.5;
    };
    assert.equal(await inView('Page 25'), true, 'the page just added');
    const zoomBox = await ed.byTitle('Actual size').boundingBox();
    assert.ok(zoomBox.x + zoomBox.width <= 1280, 'the zoom control stays in the window');

    const current = ed.page.getByRole('tab', { selected: true });
    assert.equal(await current.textContent(), 'Page 25');
    assert.equal(await ed.byTitle('Delete this page').textContent(), 'Delete page');
    // Each Delete removes the current page and shows the first, scrolled back into view; so
    // Page 25 goes, then Page 1 to 23.
    await ed.byTitle('Delete this page').click();
    assert.equal(await current.textContent(), 'Page 1');
    assert.equal(await inView('Page 1'), true, 'the first page after a Delete at the row end');
    for (let i = 0; i < 23; i++) await ed.byTitle('Delete this page').click();
    assert.deepEqual(await ed.page.getByRole('tab').allTextContents(), ['Page 24']);
    assert.equal(await ed.byTitle('Delete this page').count(), 0);
  }));

  it('rename prompt: its buttons, and keys pressed anywhere in it are not shortcuts', () => scenario(async (ed) => {
    await ed.byTitle('Add page').click();  // something for a stray Ctrl+Z to undo
    await ed.page.getByRole('tab', { name: 'Page 1' }).dblclick();
    const prompt = ed.dialog('Rename page');
    assert.deepEqual(await prompt.getByRole('button').allTextContents(), ['Cancel', 'OK']);
    await ed.page.keyboard.press('Tab');  // off the field, onto Cancel
    for (const key of ['h', 'Control+z', 'Delete']) await ed.press(key);
    assert.equal(await prompt.count(), 1);
    assert.equal((await ed.snapshot()).tool, 'select', '"h" chose no tool');
    assert.equal((await ed.document()).pages.length, 2, 'Ctrl+Z undid nothing');
    await prompt.getByRole('button', { name: 'Cancel' }).click();
    assert.deepEqual(await ed.page.getByRole('tab').allTextContents(), ['Page 1', 'Page 2']);
  }));

  it('zoom control and status line', () => scenario(async (ed) => {
    const zoom = ed.page.getByRole('group', { name: 'Zoom' }).getByRole('button');
    assert.deepEqual(await zoom.evaluateAll((es) => es.map((e) => `${e.textContent}=${e.title}`)),
      ['−=Zoom out', '100%=Actual size', '+=Zoom in', 'Fit=Zoom to fit']);

    const status = ed.page.getByRole('status');
    assert.equal(await status.textContent(), 'Draw a shape, or start from a template.');
    const long = 'Saved to a rather long place on a disk far away. '.repeat(8);
    await ed.page.evaluate((text) => window.tavrin.setStatus(text), long);
    assert.equal(await status.textContent(), long);
    const fit = await status.evaluate((e) => ({
      ellipsis: getComputedStyle(e).textOverflow, clipped: e.scrollWidth > e.clientWidth, inside: e.getBoundingClientRect().right <= innerWidth,
    }));
    assert.deepEqual(fit, { ellipsis: 'ellipsis', clipped: true, inside: true });
  }));
});
