// The controls around the canvas in real Chromium, used as a user uses them: the title bar, the
// toolbar and the commands it hands to the page, the format panel for each selection, fields that
// keep the caret while every keystroke goes to the core, the layer list, the page tabs with the
// rename prompt, the zoom control and the status line. Each scenario checks what the controls
// show and what the document holds.

import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { connector, diagram, isActive, shape, skipReason, useSession } from './browser.mjs';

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

  }));

  it('toolbar: the active tool follows buttons, letters and Space; align needs two shapes and is one step', () => scenario(async (ed) => {
    const tools = ['Select (V)', 'Pan (H or space)', 'Rounded rectangle', 'Rectangle', 'Ellipse', 'Diamond', 'Start / End',
      'Text (T)', 'Connector (L)'];
    const activeTools = async () => {
      const marks = await Promise.all(tools.map((t) => isActive(ed.byTitle(t))));
      return tools.filter((_, i) => marks[i]);
    };
    const canvasClass = () => ed.canvas.evaluate((e) => [...e.classList].filter((c) => c.startsWith('tool-')));

    assert.deepEqual(await activeTools(), ['Select (V)']);
    for (const [key, title, cls] of [['h', 'Pan (H or space)', 'tool-pan'], ['l', 'Connector (L)', 'tool-connector'],
      ['t', 'Text (T)', 'tool-text'], ['Escape', 'Select (V)', 'tool-select']]) {
      await ed.press(key);
      assert.deepEqual(await activeTools(), [title], `after ${key}`);
      assert.deepEqual(await canvasClass(), [cls]);
    }
    await ed.byTitle('Ellipse').click();
    assert.deepEqual(await activeTools(), ['Ellipse']);
    await ed.button('Hand').click();
    assert.equal((await ed.snapshot()).tool, 'pan');
    await ed.byTitle('Select (V)').click();

    // Space turns the hand on only while held.
    await ed.hover(500, 400);
    await ed.page.keyboard.down(' ');
    assert.deepEqual(await canvasClass(), ['tool-pan']);
    assert.equal(await ed.canvas.evaluate((e) => getComputedStyle(e).cursor), 'grab');
    await ed.page.keyboard.up(' ');
    assert.deepEqual(await canvasClass(), ['tool-select']);

    // Align: disabled below two selected shapes, one recorded step when run.
    await ed.openDocument(diagram([[shape('a', 100, 100, 100, 40), shape('b', 300, 200, 50, 40), connector('ab', 'a', 'b')]]));
    const alignLeft = ed.byTitle('Align left');
    assert.equal(await alignLeft.isDisabled(), true, 'nothing selected');
    await ed.click(150, 120);
    assert.equal(await alignLeft.isDisabled(), true, 'one shape selected');
    await ed.press('Control+a');
    for (const t of ['Align left', 'Align center', 'Align top']) assert.equal(await ed.byTitle(t).isEnabled(), true, t);
    await ed.byTitle('Align center').click();
    const xs = (await ed.shapes()).map((s) => s.x);
    assert.deepEqual(xs, [175, 200], 'centred on the box of both: 100 to 350');
    await ed.byTitle('Align top').click();
    assert.deepEqual((await ed.shapes()).map((s) => s.y), [100, 100]);
    await ed.press('Control+z');
    assert.deepEqual((await ed.shapes()).map((s) => [s.x, s.y]), [[175, 100], [200, 200]], 'one Undo per align');
  }));

  it('format panel: the sections each selection calls for, with the first object\'s values', () => scenario(async (ed) => {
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

  it('format panel: a shape and a connector selected, each section writes to its own kind', () => scenario(async (ed) => {
    await ed.openDocument(diagram([[
      shape('s1', 100, 100, 100, 50, { text: 'One', style: { fontWeight: 700 } }),
      shape('s2', 300, 100, 100, 50, { text: 'Two', style: { fontWeight: 500 } }),
      connector('c1', 's1', 's2', { label: '' }),
    ]]));
    const field = (role, name) => ed.page.getByRole(role, { name, exact: true });
    const text = field('textbox', 'Text');
    const label = field('textbox', 'Line label');
    const byId = async () => Object.fromEntries((await ed.objects()).map((o) => [o.id, o]));

    await ed.page.getByText('Select a shape or a line to edit its style.').waitFor();
    await ed.click(150, 125);
    assert.equal(await text.inputValue(), 'One');
    assert.equal(await label.count(), 0, 'no connector section for a shape alone');

    await ed.press('Control+a');
    assert.equal(await label.isVisible(), true, 'both sections');
    assert.equal(await ed.page.getByText('Select a shape or a line to edit its style.').count(), 0);
    const before = await byId();

    await ed.button('Fill #ffe3c2').click();
    let now = await byId();
    assert.deepEqual([now.s1.style.fill, now.s2.style.fill], ['#ffe3c2', '#ffe3c2']);
    assert.deepEqual(now.c1, before.c1, 'the connector is not touched by the shape section');
    assert.equal(await isActive(ed.button('Fill #ffe3c2')), true, 'the swatch of the first shape is marked');
    await ed.button('Line #1aa39a').click();
    assert.deepEqual([(await byId()).s2.style.stroke, (await byId()).c1.style.stroke], ['#1aa39a', before.c1.style.stroke]);

    await field('combobox', 'Line style').selectOption({ label: 'Curve' });
    await field('combobox', 'Arrow').selectOption({ label: 'No arrow' });
    await label.fill('yes');
    now = await byId();
    assert.deepEqual([now.c1.kind, now.c1.endArrow, now.c1.label], ['curve', 'none', 'yes']);
    assert.deepEqual([now.s1.text, now.s2.text, now.s1.kind], ['One', 'Two', 'rect'], 'shapes not touched by the connector section');
    assert.equal((await ed.snapshot()).connectorKind, 'elbow', 'new connectors keep the toolbar kind');
    assert.equal(await isActive(ed.button('Elbow')), true);

    // Bold follows the first shape: it is bold, so both become normal, then both bold.
    assert.equal(await isActive(ed.button('Bold')), true);
    for (const weight of [500, 700]) {
      await ed.button('Bold').click();
      now = await byId();
      assert.deepEqual([now.s1.style.fontWeight, now.s2.style.fontWeight], [weight, weight]);
    }
    await ed.button('Italic').click();
    assert.deepEqual((await ed.shapes()).map((s) => s.style.fontStyle), ['italic', 'italic']);

    for (const [typed, size] of [['20', 20], ['', 13], ['0', 13], ['60', 60]]) {
      await field('spinbutton', 'Font size').fill(typed);
      assert.deepEqual((await ed.shapes()).map((s) => s.style.fontSize), [size, size], `font size typed ${JSON.stringify(typed)}`);
    }
    assert.equal(await field('spinbutton', 'Font size').inputValue(), '60');
    for (const [typed, width] of [['2.5', 2.5], ['', 0]]) {
      await field('spinbutton', 'Line width').fill(typed);
      assert.deepEqual((await ed.shapes()).map((s) => s.style.strokeWidth), [width, width], `line width typed ${JSON.stringify(typed)}`);
    }

    // Ctrl+A in the field selects its text, not the diagram; each keystroke is one undo step.
    await text.click();
    await ed.press('Control+a');
    await ed.page.keyboard.type('Hi');
    assert.deepEqual((await ed.shapes()).map((s) => s.text), ['Hi', 'Hi']);
    assert.deepEqual((await ed.snapshot()).selection, ['s1', 's2', 'c1']);
    assert.equal((await byId()).c1.label, 'yes');
    await ed.page.getByRole('heading', { name: 'Format' }).click();
    await ed.press('Control+z');
    assert.deepEqual((await ed.shapes()).map((s) => s.text), ['H', 'H']);
    await ed.press('Control+z');
    assert.deepEqual((await ed.shapes()).map((s) => s.text), ['One', 'Two']);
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

  it('layer list: hide, lock, add, rename and reorder layers', () => scenario(async (ed) => {
    await ed.openDocument(diagram([[shape('a', 100, 100, 60, 40)], [shape('b', 300, 100, 60, 40)]]));
    const names = () => ed.page.getByRole('textbox', { name: 'Layer name' }).evaluateAll((es) => es.map((e) => e.value));
    const layers = async () => (await ed.currentPage()).layers;
    const nameFields = ed.page.getByRole('textbox', { name: 'Layer name' });
    // A layer's row: the nearest element around its name field that also holds its buttons.
    const row = async (name) => nameFields.nth((await names()).indexOf(name))
      .locator('xpath=ancestor::*[.//*[@title="Bring layer up"]][1]');

    assert.deepEqual(await names(), ['Layer 2', 'Layer 1'], 'topmost layer first');
    assert.equal(await (await row('Layer 2')).getByTitle('Bring layer up').isDisabled(), true);
    assert.equal(await (await row('Layer 1')).getByTitle('Send layer down').isDisabled(), true);
    assert.equal(await (await row('Layer 2')).getByTitle('Send layer down').isEnabled(), true);

    // Hidden: not drawn and not hit; showing it again brings it back.
    await (await row('Layer 2')).getByTitle('Hide layer').click();
    const eye = (await row('Layer 2')).getByTitle('Show layer');
    assert.deepEqual([(await eye.textContent()).trim(), await isActive(eye)], ['○', false]);
    assert.equal((await layers())[1].visible, false);
    assert.deepEqual(await ed.drawnIds(), ['a']);
    await ed.click(330, 120);
    assert.deepEqual((await ed.snapshot()).selection, []);
    await eye.click();
    assert.deepEqual(await ed.drawnIds(), ['a', 'b']);

    // Locked: a drag over its shape selects instead of moving, but the handles still resize it.
    await (await row('Layer 1')).getByTitle('Lock layer').click();
    const lock = (await row('Layer 1')).getByTitle('Unlock layer');
    assert.deepEqual([(await lock.textContent()).trim(), await isActive(lock)], ['Lock', true]);
    await ed.drag([130, 120], [230, 220]);
    const a = () => ed.object('a');
    assert.deepEqual([(await a()).x, (await a()).y], [100, 100], 'not moved');
    assert.deepEqual((await ed.snapshot()).selection, ['a'], 'selected by the marquee');
    await ed.drag([160, 140], [200, 180]);
    assert.deepEqual([(await a()).w, (await a()).h], [100, 80], 'resized by its handle');

    // New shapes go to the first visible, unlocked layer.
    await ed.byTitle('Diamond').click();
    await ed.click(500, 300);
    assert.deepEqual((await layers()).map((l) => l.objects.length), [1, 2]);
    await ed.byTitle('Select (V)').click();

    await ed.button('Add').click();
    assert.deepEqual(await names(), ['Layer 3', 'Layer 2', 'Layer 1']);
    assert.equal(await (await row('Layer 3')).getByTitle('Bring layer up').isDisabled(), true);
    assert.equal(await (await row('Layer 2')).getByTitle('Bring layer up').isEnabled(), true);

    await (await row('Layer 1')).getByTitle('Bring layer up').click();
    assert.deepEqual((await layers()).map((l) => l.id).slice(0, 2), ['l2', 'l1']);
    assert.deepEqual(await names(), ['Layer 3', 'Layer 1', 'Layer 2']);

    await nameFields.nth(1).fill('');
    assert.equal((await layers()).find((l) => l.id === 'l1').name, '', 'a layer may have no name');
    await nameFields.nth(1).fill('  Back  ');
    assert.equal((await layers()).find((l) => l.id === 'l1').name, '  Back  ', 'kept untrimmed');
  }));

  it('page tabs: add, switch, undo across pages, rename with the prompt, delete', () => scenario(async (ed) => {
    const tab = (name) => ed.page.getByRole('tab', { name, exact: true });
    const tabNames = () => ed.page.getByRole('tab').allTextContents();
    const current = async () => {
      const doc = await ed.document();
      return doc.pages.find((p) => p.id === doc.currentPageId).name;
    };

    assert.deepEqual(await tabNames(), ['Page 1']);
    assert.equal(await ed.byTitle('Delete this page').count(), 0, 'no Delete page with one page');
    await ed.byTitle('Add page').click();
    assert.deepEqual(await tabNames(), ['Page 1', 'Page 2']);
    assert.equal(await current(), 'Page 2');
    assert.equal(await isActive(tab('Page 2')), true);

    await ed.byTitle('Diamond').click();
    await ed.click(200, 200);
    await ed.byTitle('Select (V)').click();
    const before = await ed.snapshot();
    await tab('Page 1').click();
    const after = await ed.snapshot();
    assert.equal(await current(), 'Page 1');
    assert.deepEqual([after.selection, after.canUndo, after.canRedo], [[], before.canUndo, before.canRedo], 'switching is no edit');
    await ed.press('Control+z');
    assert.equal(await current(), 'Page 2', 'Undo brings back the page current in the restored document');
    assert.equal(await isActive(tab('Page 2')), true);
    assert.equal((await ed.shapes()).length, 0);

    // Rename: the prompt opens with the whole name selected; surrounding blanks are dropped.
    await tab('Page 1').dblclick();
    const prompt = ed.dialog('Rename page');
    const name = prompt.getByLabel('Page name');
    assert.equal(await name.inputValue(), 'Page 1');
    assert.deepEqual(await name.evaluate((e) => [e === document.activeElement, e.selectionStart, e.selectionEnd]), [true, 0, 6]);
    await ed.page.keyboard.type('  Overview  ');
    await ed.page.keyboard.press('Enter');
    assert.equal(await prompt.count(), 0);
    assert.deepEqual(await tabNames(), ['Overview', 'Page 2']);

    for (const [typed, close] of [['   ', (p) => p.getByRole('button', { name: 'OK' }).click()],
      ['Other', () => ed.press('Escape')],
      ['Other', (p) => p.getByRole('button', { name: 'Cancel' }).click()],
      ['Other', async () => { await ed.page.mouse.click(5, 5); }]]) {
      await tab('Overview').dblclick();
      await prompt.getByLabel('Page name').fill(typed);
      await close(prompt);
      assert.equal(await prompt.count(), 0);
      assert.deepEqual(await tabNames(), ['Overview', 'Page 2'], `typed ${JSON.stringify(typed)}`);
    }

    // Deleting the second of three makes the first current; the next added page repeats a name.
    await ed.byTitle('Add page').click();
    await tab('Page 2').click();
    await ed.byTitle('Delete this page').click();
    assert.deepEqual(await tabNames(), ['Overview', 'Page 3']);
    assert.equal(await current(), 'Overview');
    await ed.byTitle('Add page').click();
    assert.deepEqual(await tabNames(), ['Overview', 'Page 3', 'Page 3']);
    assert.equal((await ed.document()).pages.length, 3);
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

  it('zoom control: steps, limits, actual size, fit, and the zoom remembered', () => scenario(async (ed) => {
    const level = ed.byTitle('Actual size');
    const label = async () => (await level.textContent()).trim();
    const zoom = async () => (await ed.snapshot()).zoom;

    assert.equal(await label(), '100%');
    await ed.byTitle('Zoom in').click();
    assert.equal(await label(), '110%');
    assert.deepEqual((await ed.snapshot()).pan, { x: 48, y: 32 }, 'a step keeps the pan');

    const p = await ed.at(200, 150);
    await ed.page.mouse.move(p.x, p.y);
    await ed.page.keyboard.down('Control');
    await ed.page.mouse.wheel(0, -100);
    await ed.page.keyboard.up('Control');
    await ed.page.waitForFunction(() => window.tavrin.snapshot.zoom > 1.1);
    assert.equal(await label(), '119%');

    await level.click();
    assert.equal(await zoom(), 1);
    for (let i = 0; i < 9; i++) await ed.byTitle('Zoom out').click();
    assert.deepEqual([await zoom(), await label()], [0.25, '25%']);
    for (let i = 0; i < 30; i++) await ed.byTitle('Zoom in').click();
    assert.deepEqual([await zoom(), await label()], [3, '300%']);

    // Fit: an empty page fits whole; a shape beyond the page widens the box to its edge + 48.
    const fits = [
      [[], { x: 0, y: 0, w: 1600, h: 1100 }],
      [[shape('far', 1500, 900, 400, 300)], { x: 1452, y: 852, w: 496, h: 396 }],
      [[shape('near', 400, 300, 100, 50)], { x: 352, y: 252, w: 1248, h: 848 }],
    ];
    for (const [objects, box] of fits) {
      await ed.openDocument(diagram([objects]));
      await ed.byTitle('Zoom to fit').click();
      const { w, h } = await ed.canvas.evaluate((e) => ({ w: e.clientWidth, h: e.clientHeight }));
      const z = Math.max(0.25, Math.min(w / box.w, h / box.h, 1.5));
      const s = await ed.snapshot();
      assert.ok(Math.abs(s.zoom - z) < 1e-9, `zoom ${s.zoom} for ${JSON.stringify(box)}`);
      assert.ok(Math.abs(s.pan.x - ((w - box.w * z) / 2 - box.x * z)) < 1e-6);
      assert.ok(Math.abs(s.pan.y - ((h - box.h * z) / 2 - box.y * z)) < 1e-6);
      assert.equal(await label(), `${Math.round(z * 100)}%`);
    }

    // The zoom is stored and read back at the next start.
    await level.click();
    await ed.byTitle('Zoom in').click();
    assert.equal(await ed.page.evaluate(() => localStorage.getItem('tavrin.zoom')), '1.1');
    await ed.page.reload();
    await ed.page.waitForFunction(() => window.tavrin);
    assert.equal(await zoom(), 1.1);
    assert.equal(await label(), '110%');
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
