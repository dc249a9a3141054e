// Working beside bots in the real desktop program on a private X display: a test bot
// (tests/bot/test_bot.mjs) keeps the activity log of a temporary "ZO Doza" folder and edits the
// open file there. What the program shows is read off the screen: the indicator's badge in the
// title bar, and the banner that pushes the toolbar down; what it does is read off the disk: the
// open marker, and the file after our own saves.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { diagram, shape } from '../e2e/browser.mjs';
import { TestBot } from '../bot/test_bot.mjs';
import { grabScreen, launch, makeHome, readDocument, shapesOf, skipReason, startDisplay, unsavedMarkShown, waitFor, webViewStorage } from './desktop.mjs';

const FILE = 'Team/Plan.tavrin';
const TITLE = 'Plan.tavrin — Tavrin';
const planWith = (...texts) => JSON.stringify(diagram([texts.map((t, i) => shape(`s_${i + 1}`, 100 + 200 * i, 100, 160, 80, { text: t }))]));
const textsOf = async (file) => shapesOf(await readDocument(file)).map((s) => s.text);

// Where the page's title bar is on screen (below the window's menu bar), and a spot of the
// banner's strip, between the title bar and the toolbar. A conflict has the active control
// colour there; a notice pushes the toolbar down, whose active tool button ("Select", in the
// same colour) then starts below the strip instead of inside it.
const TITLE_BAR = { top: 28, bottom: 76, left: 640, right: 1280 };
const BANNER_SPOT = [5, 94];
const ACTIVE_BG = { r: 0xfd, g: 0xe8, b: 0xc4 };
const SELECT_TOOL_X = 30;
const ACCENT_FILL = { r: 0xd9, g: 0x82, b: 0x2b };
// The indicator (first of the title bar's file actions), and the hold checkbox of its popover:
// 19 px under the rule that opens the popover's last row (the popover's height follows the log).
const INDICATOR = [741, 50];
const BORDER = { r: 0xc5, g: 0xce, b: 0xd8 };
async function holdCheckbox(display) {
  const screen = await grabScreen(display);
  // Open once the popover's white covers the canvas's edge under the toolbar.
  if (!near(screen.pixel(600, 125), { r: 255, g: 255, b: 255 }, 4)) return null;
  for (let y = 125; y < 600; y++) if (near(screen.pixel(600, y), BORDER, 8)) return [447, y + 19];
  return null;
}
const near = (p, q, d = 30) => Math.abs(p.r - q.r) < d && Math.abs(p.g - q.g) < d && Math.abs(p.b - q.b) < d;

// The pixels of a region, to compare pictures of it.
async function region(display, { top, bottom, left = 0, right = 1280 }) {
  const screen = await grabScreen(display);
  const rows = [];
  for (let y = top; y < bottom; y++) for (let x = left; x < right; x++) rows.push(screen.pixel(x, y));
  return { top, bottom, left, right, pixels: rows };
}
function differences(a, b) {
  const out = [];
  const width = a.right - a.left;
  a.pixels.forEach((p, i) => {
    if (!near(p, b.pixels[i], 8)) out.push({ x: a.left + (i % width), y: a.top + Math.floor(i / width) });
  });
  return out;
}
const boxOf = (points) => ({
  left: Math.min(...points.map((p) => p.x)),
  right: Math.max(...points.map((p) => p.x)),
  top: Math.min(...points.map((p) => p.y)),
  bottom: Math.max(...points.map((p) => p.y)),
});

// 'conflict', 'notice' or null.
async function bannerKind(display) {
  const screen = await grabScreen(display);
  if (near(screen.pixel(...BANNER_SPOT), ACTIVE_BG, 6)) return 'conflict';
  let y = TITLE_BAR.bottom;
  while (y < 200 && !near(screen.pixel(SELECT_TOOL_X, y), ACTIVE_BG, 6)) y++;
  return y > BANNER_SPOT[1] + 10 ? 'notice' : null;
}

// The conflict banner's buttons: "Reload" is accent-filled on the banner's middle row, and
// "Keep mine" follows it after the gap between items.
async function conflictButtons(display) {
  const screen = await grabScreen(display);
  const y = BANNER_SPOT[1];
  let first = -1;
  let last = -1;
  // The only accent-filled pixels of that row are the button's (its label is drawn over it).
  for (let x = 0; x < 1280; x++) {
    if (!near(screen.pixel(x, y), ACCENT_FILL)) continue;
    if (first < 0) first = x;
    last = x;
  }
  // Pressed near its left end, clear of whatever follows it.
  return { reload: { x: first + 10, y }, keepMine: { x: last + 45, y } };
}

describe('working beside bots in the desktop program', { skip: skipReason() }, () => {
  let screen;
  let home;
  let program;
  let root;
  let bot;
  let file;

  before(async () => {
    screen = await startDisplay();
  });
  after(async () => {
    await program?.kill();
    await screen?.close();
    home?.remove();
  });

  async function start(texts = ['Ours']) {
    await program?.kill();
    home?.remove();
    home = makeHome('tavrin-bots-');
    root = path.join(home.home, 'shared', 'ZO Doza');
    bot = new TestBot(root);
    file = path.join(root, ...FILE.split('/'));
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, planWith(...texts));
    bot.connect();
    program = launch(screen.display, home, [file]);
    await program.waitForTitle(TITLE);
    // The marker says the file is open: the watch has its path from then on.
    await waitFor(() => bot.marker(FILE), 'the open marker');
  }
  const banner = () => bannerKind(screen.display);
  const conflictShown = async () => {
    await waitFor(async () => (await banner()) === 'conflict', 'the conflict banner', 20_000);
    return conflictButtons(screen.display);
  };
  const markerFields = () => JSON.parse(bot.marker(FILE)?.text ?? 'null');

  test('the marker: its name, its fields in order, the unsaved flag, the hold, and gone with the file', async () => {
    await start();
    const first = markerFields();
    assert.deepEqual(Object.keys(first), ['v', 'file', 'app', 'ts', 'dirty', 'hold']);
    assert.deepEqual({ ...first, ts: 0 }, { v: 1, file: FILE, app: 'Tavrin', ts: 0, dirty: false, hold: false });
    assert.ok(Math.abs(first.ts - Date.now()) < 60_000);

    await program.keys('ctrl+a', 'ctrl+d');
    await waitFor(() => markerFields()?.dirty === true, 'the marker to say unsaved');
    await program.keys('ctrl+s');
    await waitFor(() => markerFields()?.dirty === false, 'the marker to say saved');

    // The hold, from the indicator's popover: the marker says so at once, and the choice is kept.
    await program.click(...INDICATOR);
    await program.click(...(await waitFor(() => holdCheckbox(screen.display), 'the popover')));
    await waitFor(() => markerFields()?.hold === true, 'the marker to say hold');
    await waitFor(async () => (await webViewStorage(home).read('qv.bots.hold')) === '1', 'the hold stored');
    await program.keys('Escape');

    // File > New: another document, so the marker goes.
    await program.keys('ctrl+n');
    await waitFor(() => bot.marker(FILE) === null, 'the marker to go');
  });

  test('without a file, the default apps folder is watched: the indicator shows', async () => {
    await program?.kill();
    home?.remove();
    home = makeHome('tavrin-bots-');
    const defaultRoot = path.join(home.home, 'pCloud Drive', 'ZO Doza');
    new TestBot(defaultRoot).connect();
    program = launch(screen.display, home, []);
    await program.waitForTitle('Untitled.tavrin — Tavrin');
    // The robot's strokes, in the text colour, where the title bar is otherwise plain chrome.
    const [x, y] = INDICATOR;
    await waitFor(async () => {
      const area = await region(screen.display, { top: y - 8, bottom: y + 8, left: x - 8, right: x + 8 });
      return area.pixels.some((p) => (p.r + p.g + p.b) / 3 < 150);
    }, 'the indicator');
  });

  test('the marker goes when the window closes', async () => {
    await start();
    // File > Close, with nothing unsaved: the window closes without a question.
    await program.chooseLastMenuItem(16, 10);
    assert.equal((await program.ended()).code, 0);
    assert.equal(bot.marker(FILE), null);
  });

  test('the badge counts what the bot did since, and clears when the popover opens', async () => {
    await start();
    const before = await region(screen.display, TITLE_BAR);
    for (let i = 0; i < 12; i++) bot.logEvent('write', { file: `Team/Note ${i}.tavrin`, summary: 'Added a note' });
    // Read within 5 s: the badge ("9+") appears at the indicator's corner.
    const changed = await waitFor(async () => {
      const d = differences(before, await region(screen.display, TITLE_BAR));
      return d.length > 20 && d;
    }, 'the badge');
    const badge = boxOf(changed);
    assert.ok(badge.right - badge.left < 40 && badge.bottom - badge.top < 24, `a badge-sized change: ${JSON.stringify(badge)}`);
    const badgeArea = { top: badge.top, bottom: badge.bottom + 1, left: badge.left, right: badge.right + 1 };
    const withBadge = await region(screen.display, badgeArea);

    // The button lies under the badge's lower left; pressing it opens the popover, which marks
    // everything as seen: the badge goes.
    await program.click(badge.left - 6, badge.bottom + 6);
    await waitFor(async () => differences(withBadge, await region(screen.display, badgeArea)).length > 20, 'the badge to clear');
    await waitFor(async () => Number(await webViewStorage(home).read('qv.bots.seenAt')) > Date.now() - 60_000, 'the time seen stored');
    await program.keys('Escape');
  });

  const saved = () => waitFor(async () => !(await unsavedMarkShown(screen.display)), 'the save');

  test('a bot edit without unsaved changes is reloaded at once, and Undo returns to our version', async () => {
    await start(['Ours']);
    assert.equal(await banner(), null);
    await bot.editFile(FILE, planWith('Bot A', 'Bot B'), { summary: 'Split the step' });
    // The notice shows once the reload is done (two polls, 2 to 4 s after the write).
    await waitFor(async () => (await banner()) === 'notice', 'the reload notice', 20_000);
    // What the editor holds now: duplicating everything and saving writes the bot's shapes twice.
    await program.keys('ctrl+a', 'ctrl+d', 'ctrl+s');
    await waitFor(async () => (await textsOf(file)).length === 4, 'the save');
    assert.deepEqual((await textsOf(file)).sort(), ['Bot A', 'Bot A', 'Bot B', 'Bot B']);
    // Undo the duplicate, then the reload: our version again.
    await program.keys('ctrl+z', 'ctrl+z', 'ctrl+s');
    await waitFor(async () => JSON.stringify(await textsOf(file)) === '["Ours"]', 'our version back');
    // The notice goes after 9 s, and our own saves raised nothing.
    await waitFor(async () => (await banner()) === null, 'the notice to go', 20_000);
  });

  test('with unsaved changes the banner asks; "Keep mine" keeps them and asks again at the next change', async () => {
    await start(['Ours']);
    await program.keys('ctrl+a', 'ctrl+d');
    await waitFor(() => unsavedMarkShown(screen.display), 'the unsaved mark');
    await bot.editFile(FILE, planWith('Bot'), { summary: 'Renamed' });
    const buttons = await conflictShown();
    await program.click(buttons.keepMine.x, buttons.keepMine.y);
    await waitFor(async () => (await banner()) === null, 'the banner to go');
    assert.deepEqual(await textsOf(file), ['Bot'], 'the bot version stays on disk');

    // A second outside change: asked again after two polls.
    await bot.editFile(FILE, planWith('Bot', 'Bot again'), { summary: 'Added' });
    await conflictShown();
    await program.click(buttons.keepMine.x, buttons.keepMine.y);
    await waitFor(async () => (await banner()) === null, 'the banner to go');
    // Saving now writes ours: the user has chosen it twice.
    await program.keys('ctrl+s');
    await waitFor(async () => JSON.stringify(await textsOf(file)) === '["Ours","Ours"]', 'our version saved');
  });

  test('"Reload" takes the bot version, and one Undo brings our unsaved changes back', async () => {
    await start(['Ours']);
    await program.keys('ctrl+a', 'ctrl+d');
    await waitFor(() => unsavedMarkShown(screen.display), 'the unsaved mark');
    await bot.editFile(FILE, planWith('Bot'));
    const buttons = await conflictShown();
    await program.click(buttons.reload.x, buttons.reload.y);
    await waitFor(async () => (await banner()) === null, 'the banner to go');
    await waitFor(async () => !(await unsavedMarkShown(screen.display)), 'the reload (no unsaved mark)');
    await program.keys('ctrl+z', 'ctrl+s');
    await waitFor(async () => JSON.stringify(await textsOf(file)) === '["Ours","Ours"]', 'our changes back and saved');
  });

  test('a file written in bursts waits until it stands still; a damaged log changes nothing', async () => {
    await start(['Ours']);
    bot.writeRawLog('{"v":1,"bots":[{"id":"x","name":"X","lastSeen":"2026-');
    // Three parts 1.5 s apart: the parts before the last are no documents, and reloading one
    // would fail; only the whole file, once it stands still, is reloaded.
    await bot.editFile(FILE, planWith('Slow', 'Writer'), { log: false, bursts: 3, gapMs: 1500 });
    await waitFor(async () => (await banner()) === 'notice', 'the reload notice', 20_000);
    await program.keys('ctrl+a', 'ctrl+d', 'ctrl+s');
    await waitFor(async () => (await textsOf(file)).length === 4, 'the save');
    assert.deepEqual((await textsOf(file)).sort(), ['Slow', 'Slow', 'Writer', 'Writer']);
  });

  test('200 of our own saves in a row raise no alarm', async () => {
    await start(['Ours']);
    for (let i = 0; i < 200; i++) await program.keys('ctrl+a', 'ctrl+d', 'ctrl+z', 'ctrl+s');
    await saved();
    // Two watch polls later still no banner, and the file is ours.
    await new Promise((r) => setTimeout(r, 4500));
    assert.equal(await banner(), null, 'no banner');
    assert.deepEqual(await textsOf(file), ['Ours']);
  });
});
