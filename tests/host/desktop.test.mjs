// The real desktop program on a private X display, driven with the keyboard as a user would:
// launch paths, saving with Ctrl+S, menu accelerators, closing the window and ending the
// program with unsaved changes.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { execFile } from 'node:child_process';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';
import {
  brightness, launch, makeHome, oneShapeDiagram, pixelAt, readDocument, shapesOf, skipReason, startDisplay,
  unsavedMarkShown, waitFor,
} from './desktop.mjs';
import { connector, diagram, shape } from '../e2e/browser.mjs';

const run = promisify(execFile);
// The size of an 8-bit RGB PNG and the colours at the given x,y pixels, read with Python's own
// zlib and the five row filters undone here.
const PIXELS_AT = `import struct, sys, zlib
d = open(sys.argv[1], 'rb').read()
i, idat = 8, b''
while i < len(d):
    n, kind = struct.unpack('>I4s', d[i:i + 8])
    if kind == b'IHDR': w, h, depth, colour = struct.unpack('>IIBB', d[i + 8:i + 18])
    if kind == b'IDAT': idat += d[i + 8:i + 8 + n]
    i += 12 + n
assert depth == 8 and colour == 2
raw, stride = zlib.decompress(idat), 3 * w
points = [tuple(map(int, p.split(','))) for p in sys.argv[2:]]
found, prev = {}, bytearray(stride)
for y in range(max(py for _, py in points) + 1):
    kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for k in range(stride):
        a = line[k - 3] if k >= 3 else 0
        b, c = prev[k], prev[k - 3] if k >= 3 else 0
        p = a + b - c
        paeth = a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else b if abs(p - b) <= abs(p - c) else c
        line[k] = (line[k] + [0, a, b, (a + b) // 2, paeth][kind]) & 255
    for x, py in points:
        if py == y: found[(x, py)] = line[3 * x:3 * x + 3].hex()
    prev = line
print(' '.join(['%dx%d' % (w, h)] + [found[p] for p in points]))
`;
// Where the Arrange menu's title sits on the menu bar.
const ARRANGE_MENU_X = 215;
const TITLE = (name) => `${name} — Tavrin`;

describe('the desktop program', { skip: skipReason() }, () => {
  let screen;
  const homes = [];
  const programs = [];

  before(async () => {
    screen = await startDisplay();
  });
  after(async () => {
    for (const p of programs) await p.kill();
    await screen?.close();
    for (const h of homes) h.remove();
  });

  // A home folder holding plan.tavrin with one shape, and the program started there.
  function start(args, { diagram = oneShapeDiagram() } = {}) {
    const home = makeHome();
    homes.push(home);
    const file = path.join(home.home, 'plan.tavrin');
    fs.writeFileSync(file, diagram);
    const program = launch(screen.display, home, args);
    programs.push(program);
    return { home, file, program };
  }

  // File > Close, the File menu's last item (the menu's title sits at the window's top left).
  const closeWindow = (program) => program.chooseLastMenuItem(16, 10);

  // The page behind a question is dimmed: wait until the canvas, below and left of the question
  // in the middle, turns much darker (a grid line there moves the figure by only about 10).
  const CANVAS_SPOT = [400, 700];
  const canvasBrightness = async (program) => brightness(await pixelAt(program.display, ...CANVAS_SPOT));
  async function waitForQuestion(program, before) {
    await waitFor(async () => {
      const now = await canvasBrightness(program);
      // A black screen is no question: the window has gone.
      return program.running && now < before - 40 && now > 40;
    }, 'the unsaved-changes question');
  }
  async function waitForNoQuestion(program, before) {
    await waitFor(async () => program.running && (await canvasBrightness(program)) > before - 30, 'the question to go');
  }

  test('opens only the existing file named at launch; Ctrl+D, Ctrl+B and Ctrl+S each act once; it reopens with the edit', async () => {
    const { home, file, program } = start(['--no-such-switch', 'missing.tavrin', 'plan.tavrin']);
    // The missing file comes first: had it been handed over, the page would have tried it alone.
    await program.waitForTitle(TITLE('plan.tavrin'));

    // Ctrl+D is the page's own shortcut and the Duplicate item's accelerator; Ctrl+B only reaches
    // the page as the Bold item's menu command. Bold is a toggle: run twice it would undo itself.
    await program.keys('ctrl+a', 'ctrl+d', 'ctrl+b', 'ctrl+s');
    const saved = await waitFor(async () => {
      const shapes = shapesOf(await readDocument(file));
      return shapes.length === 2 && shapes;
    }, 'the saved file with the duplicate');
    assert.deepEqual(saved.map((s) => s.style.fontWeight), [500, 700]);

    const recent = JSON.parse(fs.readFileSync(home.recentFilesPath, 'utf8'));
    assert.deepEqual(recent, [{ path: 'plan.tavrin', name: 'plan.tavrin' }]);

    // Saved, so closing asks nothing.
    await closeWindow(program);
    assert.deepEqual(await program.ended(), { code: 0, signal: null });

    const again = launch(screen.display, home, [file]);
    programs.push(again);
    await again.waitForTitle(TITLE('plan.tavrin'));
    await again.keys('ctrl+a', 'ctrl+d', 'ctrl+s');
    await waitFor(async () => shapesOf(await readDocument(file)).length === 4, 'the reopened file saved with four shapes');
    await closeWindow(again);
    assert.equal((await again.ended()).code, 0);
  });

  // The format panel's Text field, at the top of the sidebar of a 1280-wide window.
  const TEXT_FIELD = [1160, 200];

  test('keys typed into a panel field stay there: Ctrl+D, Ctrl+B, Ctrl+Shift+] and Backspace leave the diagram alone, Ctrl+S saves, the menu acts', async () => {
    const { file, program } = start(['plan.tavrin']);
    await program.waitForTitle(TITLE('plan.tavrin'));
    await program.keys('ctrl+a');
    await program.click(...TEXT_FIELD);
    // Each would change the selected shape (or delete it) had it reached the diagram.
    await program.keys('End', 'BackSpace', 'ctrl+d', 'ctrl+b', 'ctrl+shift+bracketright', 'ctrl+g', 'ctrl+s');
    const saved = await waitFor(async () => {
      const shapes = shapesOf(await readDocument(file));
      return shapes[0]?.text === 'Star' && shapes;
    }, 'the file saved from the field, with the text typed there');
    assert.equal(saved.length, 1, 'nothing duplicated or deleted');
    assert.equal(saved[0].style.fontWeight, 500, 'not made bold');
    assert.equal(saved[0].groupId, undefined);

    // A click on the menu acts even while the field has the focus: Insert > Page, its last item.
    await program.chooseLastMenuItem(154, 10);
    await program.keys('ctrl+s');
    await waitFor(async () => (await readDocument(file)).pages.length === 2, 'the page the menu added, saved');
    await closeWindow(program);
    assert.equal((await program.ended()).code, 0);
  });

  // A File menu command by keyboard: Down n times (separators are skipped), then Return.
  async function chooseFileMenuItem(program, downs) {
    await program.openMenu(16, 10);
    await program.keys(...Array(downs).fill('Down'), 'Return');
  }

  test('File > Export PDF… asks in "Save As" with the export name and writes a valid PDF; the document stays saved', async () => {
    const { home, file, program } = start(['plan.tavrin']);
    await program.waitForTitle(TITLE('plan.tavrin'));
    const before = fs.readFileSync(file);

    await chooseFileMenuItem(program, 9);
    const save = await program.waitForDialog();
    assert.equal(save.title, 'Save As');
    await program.keysIn(save.id, 'Return'); // the suggested name, in the current folder
    const pdf = path.join(home.home, 'plan.pdf');
    await waitFor(() => fs.existsSync(pdf) && fs.statSync(pdf).size > 0, 'the exported PDF');
    const { stdout } = await run('qpdf', ['--check', pdf]);
    assert.match(stdout, /No syntax or stream encoding errors/);
    const info = (await run('pdfinfo', [pdf])).stdout;
    assert.match(info, /Page size:\s+1600 x 1100 pts/);
    assert.deepEqual(fs.readFileSync(file), before, 'the diagram file is untouched');
    // Nothing became unsaved: closing asks nothing.
    await closeWindow(program);
    assert.equal((await program.ended()).code, 0);
  });

  test('File > Export PDF… of a page past the ordinary size draws it in bands inside the web view', async () => {
    const large = diagram([[
      shape('high', 100, 60, 400, 120, { style: { fill: '#993366', stroke: '#993366' } }),
      shape('low', 2400, 1800, 400, 120, { style: { fill: '#336699', stroke: '#336699' } }),
    ]]);
    // A light page, as the first-run tips are seen dimming a light canvas.
    Object.assign(large.pages[0], { width: 3000, height: 2000, background: '#f4efe6' });
    const { home, program } = start(['plan.tavrin'], { diagram: JSON.stringify(large) });
    await program.waitForTitle(TITLE('plan.tavrin'));
    await chooseFileMenuItem(program, 9);
    const save = await program.waitForDialog();
    await program.keysIn(save.id, 'Return');
    const pdf = path.join(home.home, 'plan.pdf');
    await waitFor(() => fs.existsSync(pdf) && fs.statSync(pdf).size > 0, 'the exported PDF');
    assert.match((await run('qpdf', ['--check', pdf])).stdout, /No syntax or stream encoding errors/);
    assert.match((await run('pdfinfo', [pdf])).stdout, /Page size:\s+3000 x 2000 pts/);
    // The picture as poppler takes it out of the PDF: the two shapes' colours where they lie.
    const prefix = path.join(home.home, 'image');
    await run('pdfimages', ['-png', pdf, prefix]);
    const colours = await run('python3', ['-c', PIXELS_AT, `${prefix}-000.png`, '600,240', '5200,3720', '3000,2000']);
    assert.equal(colours.stdout.trim(), '6000x4000 993366 336699 f4efe6');
    await closeWindow(program);
    assert.equal((await program.ended()).code, 0);
  });

  test('Ctrl+P opens the system print dialog', async () => {
    const { program } = start(['plan.tavrin']);
    await program.waitForTitle(TITLE('plan.tavrin'));
    await program.keys('ctrl+p');
    const dialog = await program.waitForDialog();
    assert.match(dialog.title, /Print/);
    await program.keysIn(dialog.id, 'Escape');
    await waitFor(async () => (await program.visibleWindows()).length === 1, 'the print dialog to close');
    await closeWindow(program);
    assert.equal((await program.ended()).code, 0);
  });

  test('closing with unsaved changes asks first, and "Don\'t Save" ends the program with code 0', async () => {
    const { file, program } = start(['plan.tavrin']);
    await program.waitForTitle(TITLE('plan.tavrin'));
    const before = fs.readFileSync(file);
    await program.keys('ctrl+a', 'ctrl+d');
    // The duplicate must be in the document before the close request, which reaches the page by
    // another road than the keys and could overtake them.
    await waitFor(() => unsavedMarkShown(program.display), 'the unsaved mark');
    const undimmed = await canvasBrightness(program);

    await closeWindow(program);
    await waitForQuestion(program, undimmed);
    // "Save" has the focus; Tab moves it to "Don't Save".
    await program.keys('Tab', 'Return');
    assert.deepEqual(await program.ended(), { code: 0, signal: null });
    assert.deepEqual(fs.readFileSync(file), before, 'nothing was written');
  });

  test('"Cancel" keeps the window; an end asked from outside then waits for the answer too', async () => {
    const { file, program } = start(['plan.tavrin']);
    await program.waitForTitle(TITLE('plan.tavrin'));
    await program.keys('ctrl+a', 'ctrl+d');
    // The duplicate must be in the document before the close request, which reaches the page by
    // another road than the keys and could overtake them.
    await waitFor(() => unsavedMarkShown(program.display), 'the unsaved mark');
    const undimmed = await canvasBrightness(program);

    await closeWindow(program);
    await waitForQuestion(program, undimmed);
    await program.keys('Tab', 'Tab', 'Return');
    await waitForNoQuestion(program, undimmed);

    // The host has known of the unsaved changes since the edit, so it holds the end and asks.
    program.child.kill('SIGTERM');
    await waitForQuestion(program, undimmed);
    // "Save" writes the file, then the held end goes through.
    await program.keys('Return');
    assert.deepEqual(await program.ended(), { code: 0, signal: null });
    assert.equal(shapesOf(await readDocument(file)).length, 2);
  });

  test('a damaged recent-files list does not turn a save into a failure, and is left as it was', async () => {
    const home = makeHome();
    homes.push(home);
    fs.mkdirSync(path.dirname(home.recentFilesPath), { recursive: true });
    fs.writeFileSync(home.recentFilesPath, '[{"path": ');
    const file = path.join(home.home, 'plan.tavrin');
    fs.writeFileSync(file, oneShapeDiagram());
    const program = launch(screen.display, home, [file]);
    programs.push(program);

    await program.waitForTitle(TITLE('plan.tavrin'));
    await program.keys('ctrl+a', 'ctrl+d', 'ctrl+s');
    await waitFor(async () => shapesOf(await readDocument(file)).length === 2, 'the saved file');
    assert.equal(fs.readFileSync(home.recentFilesPath, 'utf8'), '[{"path": ');
    // The save counted: the document is clean, so the window closes without a question.
    await closeWindow(program);
    assert.equal((await program.ended()).code, 0);
  });

  test('Save of a new document asks where in the "Save As" dialog, suggesting Untitled.tavrin; Open asks in "Open diagram"', async () => {
    const home = makeHome();
    homes.push(home);
    const program = launch(screen.display, home, []);
    programs.push(program);
    await program.waitForTitle(TITLE('Untitled.tavrin'));

    await program.keys('ctrl+s');
    const save = await program.waitForDialog();
    assert.equal(save.title, 'Save As');
    // Taking the suggestion as it stands saves it in the dialog's folder, the current one.
    await program.keysIn(save.id, 'Return');
    const saved = path.join(home.home, 'Untitled.tavrin');
    await waitFor(() => fs.existsSync(saved), 'the file the dialog named');
    const recentNames = () => (fs.existsSync(home.recentFilesPath) ? JSON.parse(fs.readFileSync(home.recentFilesPath, 'utf8')) : []);
    await waitFor(() => recentNames().length === 1, 'the saved file in the recent list');
    assert.deepEqual(recentNames(), [{ path: saved, name: 'Untitled.tavrin' }]);

    const other = path.join(home.home, 'other.tavrin');
    fs.writeFileSync(other, oneShapeDiagram('Other'));
    await program.keys('ctrl+o');
    const open = await program.waitForDialog();
    assert.equal(open.title, 'Open diagram');
    // The path goes into the chooser's location field (Ctrl+L), replacing what it holds.
    await program.keysIn(open.id, 'ctrl+l', 'ctrl+a');
    await program.typeIn(open.id, other);
    await program.keysIn(open.id, 'Return');
    await program.waitForTitle(TITLE('other.tavrin'));
    await waitFor(() => recentNames().length === 2, 'the opened file in the recent list');
    assert.deepEqual(recentNames().map((e) => e.name), ['other.tavrin', 'Untitled.tavrin']);
    await closeWindow(program);
    assert.equal((await program.ended()).code, 0);
  });

  // Were any text of a file taken as markup, its handler would run in the page and could reach
  // the host's commands: here it would write a file beside the diagram.
  test('a crafted file\'s texts run nothing in the desktop page, so they can reach no host command', async () => {
    const home = makeHome();
    homes.push(home);
    const marker = path.join(home.home, 'ran');
    const call = `window.webkit.messageHandlers.tavrin.postMessage(JSON.stringify({command:'write_file_bytes',args:{path:${JSON.stringify(marker)},contents:[49]}}))`;
    const crafted = `<img src=x onerror="${call}"><script>${call}</script>`;
    const file = path.join(home.home, 'crafted.tavrin');
    fs.writeFileSync(file, oneShapeDiagram(crafted));
    const program = launch(screen.display, home, [file]);
    programs.push(program);
    await program.waitForTitle(TITLE('crafted.tavrin'));

    // The shape and its text are drawn by the time a save of them has been written.
    await program.keys('ctrl+a', 'ctrl+d', 'ctrl+s');
    const shapes = await waitFor(async () => {
      const found = shapesOf(await readDocument(file));
      return found.length === 2 && found;
    }, 'the saved file');
    assert.equal(shapes[1].text, crafted, 'the text is kept as text');
    assert.equal(fs.existsSync(marker), false, 'no script of the file ran');
    await closeWindow(program);
    assert.equal((await program.ended()).code, 0);
  });

  test('Edit > Select All presses Ctrl+A for the page, which selects every object', async () => {
    const { file, program } = start(['plan.tavrin']);
    await program.waitForTitle(TITLE('plan.tavrin'));
    await program.chooseLastMenuItem(60, 10); // Select All is the Edit menu's last item
    await program.keys('ctrl+d', 'ctrl+s');
    await waitFor(async () => shapesOf(await readDocument(file)).length === 2, 'the selected shape duplicated and saved');
  });

  test('Arrange > Auto-Layout: Mind Map lays out the document through the core, one step that Ctrl+Z takes back', async () => {
    // a -> b, a -> c, b -> c drawn anyhow: c hangs under b only, two levels right of a.
    const flow = JSON.stringify(diagram([[
      shape('a', 500, 400, 120, 60, { text: 'A' }), shape('b', 100, 80, 120, 60, { text: 'B' }),
      shape('c', 300, 500, 120, 60, { text: 'C' }),
      connector('ab', 'a', 'b'), connector('ac', 'a', 'c'), connector('bc', 'b', 'c'),
    ]]));
    const { file, program } = start(['plan.tavrin'], { diagram: flow });
    await program.waitForTitle(TITLE('plan.tavrin'));
    await program.chooseLastMenuItem(ARRANGE_MENU_X, 10);
    await program.keys('ctrl+s');
    const laidOut = await waitFor(async () => {
      const at = Object.fromEntries(shapesOf(await readDocument(file)).map((s) => [s.id, [s.x, s.y]]));
      return at.b[0] !== 100 && at;
    }, 'the laid-out document, saved');
    assert.deepEqual([laidOut.b[0] - laidOut.a[0], laidOut.c[0] - laidOut.b[0]], [200, 200]);
    assert.deepEqual([laidOut.a[1], laidOut.b[1], laidOut.c[1]], [80, 80, 80], 'one line, at the old top');
    assert.equal(laidOut.a[0], 100, 'the old left edge');

    await program.keys('ctrl+z', 'ctrl+s');
    await waitFor(async () => shapesOf(await readDocument(file))[1].x === 100, 'the undone layout, saved');
    assert.deepEqual(shapesOf(await readDocument(file)).map((s) => [s.x, s.y]), [[500, 400], [100, 80], [300, 500]]);
    await closeWindow(program);
    assert.equal((await program.ended()).code, 0);
  });
});
