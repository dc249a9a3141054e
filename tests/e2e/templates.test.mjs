// Templates and the stencil palette in real Chromium, as a user meets them: the templates dialog
// from the title bar and from the command table's File > New from Template route, starting a
// document from it through the unsaved-changes question, and the palette arming the canvas.

import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { isActive, skipReason, useSession } from './browser.mjs';

const skip = skipReason();
const START_STATUS = 'Draw a shape, or start from a template.';

const TEMPLATES = [
  ['Org chart', 'A simple office structure you can rename.'],
  ['Process flow', 'A start-to-finish flowchart with a decision.'],
  ['Recruiting pipeline', 'Stages from sourced to placed, plus a few cards.'],
  ['Mind map', 'A central idea with branches and notes.'],
];

describe('templates and stencils in the browser', { skip }, () => {
  const session = useSession();
  const scenario = (run) => session.scenario(run);

  const templatesDialog = (ed) => ed.dialog('New from template');
  const question = (ed) => ed.dialog('Unsaved changes');
  const choose = (ed, name) =>
    templatesDialog(ed)
      .getByRole('button', { name: new RegExp(`^${name}`) })
      .click();
  const palette = (ed) => ed.page.locator('.stencil-palette');
  const stencil = (ed, label) => palette(ed).getByRole('button', { name: label, exact: true });
  const documentText = (ed) => ed.page.evaluate(() => window.tavrin.editor.documentJson());
  const marked = (ed) => palette(ed).locator('button.is-active').allTextContents();

  it('the dialog lists the four templates; Cancel and the backdrop close it and change nothing', () =>
    scenario(async (ed) => {
      const before = await documentText(ed);
      await ed.titleBarButton('Templates').click();
      const dialog = templatesDialog(ed);
      const entries = await dialog
        .locator('.template-entry')
        .evaluateAll((es) => es.map((e) => [...e.children].map((c) => [c.textContent, getComputedStyle(c).fontWeight])));
      assert.deepEqual(
        entries,
        TEMPLATES.map(([name, text]) => [
          [name, '700'],
          [text, '400'],
        ]),
      );
      assert.deepEqual(await dialog.getByRole('button').evaluateAll((es) => es.slice(4).map((e) => e.textContent)), ['Cancel']);

      await dialog.getByRole('button', { name: 'Cancel' }).click();
      assert.equal(await dialog.count(), 0);
      // The menu's route: the command table hands file-new-template to the page.
      await ed.page.evaluate(() => window.tavrin.command('file-new-template'));
      await dialog.waitFor();
      await ed.page.mouse.click(8, 400); // beside the dialog, on the backdrop
      assert.equal(await dialog.count(), 0);
      assert.equal(await documentText(ed), before);
      assert.deepEqual(
        [(await ed.snapshot()).fileName, (await ed.snapshot()).dirty, await ed.status()],
        ['Untitled.tavrin', false, START_STATUS],
      );
    }));

  it('a template starts an unsaved document; with unsaved changes the question comes first and Cancel keeps the dialog', () =>
    scenario(async (ed) => {
      // Nothing to lose: the template starts at once.
      await ed.titleBarButton('Templates').click();
      await choose(ed, 'Org chart');
      assert.equal(await templatesDialog(ed).count(), 0);
      assert.equal(await question(ed).count(), 0);
      let s = await ed.snapshot();
      assert.deepEqual([s.fileName, s.filePath, s.dirty, await ed.status()], ['Org chart.tavrin', null, true, 'Started Org chart.tavrin']);
      assert.equal((await ed.shapes()).length, 10);

      // Unsaved now: choosing asks about "Org chart.tavrin"; Cancel leaves it and the dialog open.
      await ed.titleBarButton('Templates').click();
      await choose(ed, 'Process flow');
      await question(ed).waitFor();
      assert.equal(await question(ed).locator('.dialog-text').textContent(), 'Do you want to save changes to Org chart.tavrin?');
      await question(ed).getByRole('button', { name: 'Cancel' }).click();
      await templatesDialog(ed).waitFor();
      assert.equal((await ed.snapshot()).fileName, 'Org chart.tavrin');

      // Don't Save: the flow starts with a fresh view and history.
      await ed.page.evaluate(() => window.tavrin.command('view-zoom-in'));
      await choose(ed, 'Process flow');
      await question(ed).getByRole('button', { name: "Don't Save" }).click();
      assert.equal(await templatesDialog(ed).count(), 0);
      s = await ed.snapshot();
      assert.deepEqual(
        [s.fileName, s.dirty, s.canUndo, s.zoom, s.pan, s.selection],
        ['Process flow.tavrin', true, false, 1, { x: 48, y: 32 }, []],
      );
      assert.equal(await ed.status(), 'Started Process flow.tavrin');
      const page = await ed.currentPage();
      assert.equal(page.name, 'Process flow');
      assert.deepEqual(
        page.layers[0].objects.filter((o) => o.type === 'shape').map((o) => o.text),
        ['Start', 'Receive request', 'Complete?', 'Revise', 'Approve', 'Send notice', 'Done'],
      );
      assert.deepEqual(
        (await ed.connectors()).map((c) => c.label),
        ['', '', 'Yes', 'No', '', '', ''],
      );
      assert.ok((await ed.drawnIds()).length >= 14, 'the canvas draws the template');

      // The started document is unsaved: leaving it asks.
      await ed.titleBarButton('New').click();
      assert.equal(await question(ed).locator('.dialog-text').textContent(), 'Do you want to save changes to Process flow.tavrin?');
    }));

  it('the palette: groups and entries in order, previews of the core outlines, the active entry marked', () =>
    scenario(async (ed) => {
      assert.equal(await palette(ed).locator('h2').textContent(), 'Stencils');
      const groups = await palette(ed)
        .locator('section')
        .evaluateAll((ss) =>
          ss.map((s) => [s.querySelector('h3').textContent, [...s.querySelectorAll('button')].map((b) => `${b.textContent}=${b.title}`)]),
        );
      assert.deepEqual(groups, [
        ['Flowchart', ['Process=Process', 'Decision=Decision', 'Start / End=Start / End', 'Data=Data', 'Document=Document']],
        ['Org', ['Person=Person', 'Team=Team']],
        ['Office', ['Note=Note', 'Idea=Idea', 'Arrow=Arrow', 'Text=Text', 'Ellipse=Ellipse']],
      ]);
      const preview = await stencil(ed, 'Decision')
        .locator('svg')
        .evaluate((svg) => {
          const path = svg.querySelector('path');
          return [
            svg.getAttribute('width'),
            svg.getAttribute('height'),
            svg.getAttribute('viewBox'),
            path.getAttribute('fill'),
            path.getAttribute('stroke'),
            path.getAttribute('stroke-width'),
            (({ x, y, width, height }) => ({ x, y, width, height }))(path.getBBox()),
          ];
        });
      const [w, h, viewBox, fill, stroke, width, box] = preview;
      assert.deepEqual([w, h, viewBox, fill, stroke, width], ['36', '26', '-2 -2 28 20', '#eef3fb', '#16397a', '1.2']);
      // A diamond of 24 by 16: its corners touch the middles of the box's sides.
      assert.deepEqual([box.x, box.y, box.width, box.height], [0, 0, 24, 16]);
      assert.deepEqual(await marked(ed), []);
    }));

  it('picking a stencil arms the canvas: Person draws an empty rounded rectangle open for typing, Decision a diamond', () =>
    scenario(async (ed) => {
      await stencil(ed, 'Person').click();
      assert.deepEqual(await marked(ed), ['Person']);
      assert.equal((await ed.shapes()).length, 0, 'picking places nothing');
      await ed.click(200, 200);
      let [drawn] = await ed.shapes();
      assert.deepEqual([drawn.kind, drawn.text], ['round-rect', '']);
      await ed.page.locator('.in-place-editor').waitFor();
      assert.equal((await ed.snapshot()).editingId, drawn.id);
      await ed.page.locator('.in-place-editor').press('Escape');

      await stencil(ed, 'Decision').click();
      await ed.click(500, 300);
      drawn = (await ed.shapes())[1];
      assert.deepEqual([drawn.kind, drawn.text], ['diamond', 'Decision']);
      assert.deepEqual(await marked(ed), ['Decision']);

      // Text arms the text tool, not the shape tool.
      await stencil(ed, 'Text').click();
      const s = await ed.snapshot();
      assert.deepEqual([s.tool, s.activeStencil], ['text', 'text']);
      assert.equal(await isActive(ed.byTitle('Text (T)')), true);
    }));

  it('the toolbar shape buttons keep the marked stencil; other tools and Escape clear it', () =>
    scenario(async (ed) => {
      await stencil(ed, 'Note').click();
      await ed.byTitle('Rectangle').click();
      assert.deepEqual(await marked(ed), ['Note']);
      await ed.click(300, 300);
      assert.equal((await ed.shapes())[0].kind, 'rect');
      assert.deepEqual(await marked(ed), ['Note'], 'still marked while rectangles are drawn');
      await ed.page.locator('.in-place-editor').press('Escape');

      await ed.press('Escape');
      assert.deepEqual(await marked(ed), []);
      assert.equal((await ed.snapshot()).tool, 'select');

      await stencil(ed, 'Idea').click();
      await ed.byTitle('Pan (H or space)').click();
      assert.deepEqual(await marked(ed), []);
    }));
});
