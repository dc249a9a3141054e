// The apps folder's rules in real Chromium: the page's own modules (bundled by the same esbuild
// that builds the page) loaded into the served editor page, a secure context, so the marker's
// SHA-1 comes from the browser's crypto.subtle as in the program. The desktop program with a test
// bot is tests/host/apps_folder.test.mjs.

import { describe, it, before } from 'node:test';
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import path from 'node:path';
import { build } from 'esbuild';
import { repo, skipReason, useSession } from './browser.mjs';

const MODULES = ['activity_log', 'activity_summary', 'open_marker', 'paths'];

async function bundle() {
  const source = MODULES.map((m) => `export * from './${m}';`).join('\n');
  const out = await build({
    stdin: { contents: source, resolveDir: path.join(repo, 'apps_folder'), loader: 'ts' },
    bundle: true,
    format: 'iife',
    globalName: 'appsFolder',
    write: false,
    logLevel: 'silent',
  });
  return out.outputFiles[0].text;
}

const T0 = Date.parse('2026-03-01T12:00:00Z');
const iso = (ms) => new Date(ms).toISOString();

describe('the apps folder in Chromium', { skip: skipReason() }, () => {
  const session = useSession();
  let code;
  before(async () => {
    code = await bundle();
  });
  // Runs fn(appsFolder, arg) in a page that has the modules.
  const inPage = (fn, arg) =>
    session.scenario(async (ed) => {
      await ed.page.addScriptTag({ content: code });
      ed.result = await ed.page.evaluate(({ body, arg }) => new Function('m', 'arg', `return (${body})(m, arg);`)(window.appsFolder, arg), { body: fn.toString(), arg });
      inPage.last = ed.result;
    }).then(() => inPage.last);

  it('reads a log by its whole-file and entry rules', async () => {
    const bot = { id: 'b1', name: 'Mira', lastSeen: iso(T0) };
    const event = { ts: iso(T0), bot: 'Mira', kind: 'write', file: 'Team/Plan.tavrin' };
    const log = (extra) => JSON.stringify({ v: 1, updated: 'x', bots: [bot], events: [event], ...extra });
    const cases = [
      // [text, expected: null for no log, else {bots, events, updated}]
      ['not json', null],
      ['', null],
      ['{"v":1,"bots":[],"events":[]', null], // cut off mid-write
      ['[]', null],
      [log({ v: 2 }), null],
      [log({ v: '1' }), null],
      [log({ bots: {} }), null],
      [log({ events: null }), null],
      [JSON.stringify({ v: 1, bots: [] }), null],
      [JSON.stringify({ v: 1, bots: [], events: [] }), { updated: '', bots: [], events: [] }],
      [log({}), { updated: 'x', bots: [bot], events: [event] }],
      // Entries that are not objects, lack or mistype a required field, or have another kind go;
      // optional fields that are not text are left out; the rest stays in file order.
      [
        log({
          bots: [5, null, [], { id: 'a', name: 'A' }, { id: 1, name: 'B', lastSeen: 'x' }, { id: 'c', name: 'C', lastSeen: 'x', owner: 7 }, { id: 'd', name: 'D', lastSeen: 'y', owner: 'Ann', extra: 1 }],
          events: [
            'write',
            { ts: 'x', bot: 'A', kind: 'delete' },
            { ts: 'x', bot: 'A' },
            { ts: 'x', bot: 'A', kind: 'write', file: 3, summary: null, tool: 'fmt' },
            { ts: 'y', bot: 'B', kind: 'blocked', file: 'a.tavrin', summary: 'held' },
            { ts: 'z', bot: 'C', kind: 'connect' },
            { ts: 'w', bot: 'D', kind: 'create' },
          ],
        }),
        {
          updated: 'x',
          bots: [
            { id: 'c', name: 'C', lastSeen: 'x' },
            { id: 'd', name: 'D', lastSeen: 'y', owner: 'Ann' },
          ],
          events: [
            { ts: 'x', bot: 'A', kind: 'write', tool: 'fmt' },
            { ts: 'y', bot: 'B', kind: 'blocked', file: 'a.tavrin', summary: 'held' },
            { ts: 'z', bot: 'C', kind: 'connect' },
            { ts: 'w', bot: 'D', kind: 'create' },
          ],
        },
      ],
    ];
    const got = await inPage((m, texts) => texts.map((t) => m.parseActivityLog(t)), cases.map((c) => c[0]));
    cases.forEach(([text, expected], i) => assert.deepEqual(got[i], expected, text.slice(0, 80)));
  });

  it('reads timestamps with a time zone only', async () => {
    const cases = [
      ['2026-03-01T12:00:00Z', T0],
      ['2026-03-01T12:00:00.250Z', T0 + 250],
      ['2026-03-01T13:00:00+01:00', T0],
      ['2026-03-01T12:00Z', T0],
      ['2026-03-01T12:00:00', null], // no zone: whose noon?
      ['2026-03-01', null],
      ['yesterday', null],
      ['2026-13-01T12:00:00Z', null],
      ['', null],
    ];
    const got = await inPage((m, texts) => texts.map((t) => m.timestampMs(t)), cases.map((c) => c[0]));
    cases.forEach(([text, expected], i) => assert.equal(got[i], expected, text));
  });

  it('sums up bots, recent events and what is unseen', async () => {
    const ev = (offsetS, kind, extra = {}) => ({ ts: iso(T0 + offsetS * 1000), bot: 'Mira', kind, ...extra });
    const events = [
      ev(-100, 'connect'),
      ...Array.from({ length: 11 }, (_, i) => ev(-90 + i, 'write', { file: `f${i}.tavrin` })),
      { ts: 'not a time', bot: 'Mira', kind: 'write' },
      { ts: '1970-01-01T00:00:00Z', bot: 'Mira', kind: 'write' },
      ev(-5, 'connect'),
    ];
    const log = {
      v: 1,
      bots: [
        { id: 'old', name: 'Old', lastSeen: iso(T0 - 15 * 60 * 1000) },
        { id: 'live', name: 'Live', lastSeen: iso(T0 - (15 * 60 - 1) * 1000), owner: 'Ann' },
        { id: 'bad', name: 'Bad', lastSeen: 'never' },
        { id: 'twin', name: 'Twin', lastSeen: iso(T0 - 15 * 60 * 1000) },
      ],
      events,
    };
    const seenAt = T0 - 85_500; // after the first 5 writes
    const got = await inPage(
      (m, a) => {
        const s = m.summarize(m.parseActivityLog(a.text), a.ref, a.seenAt);
        return { s, label: m.indicatorLabel(s), badge: m.badgeText(s.unseen), empty: m.summarize(null, a.ref, a.seenAt) };
      },
      { text: JSON.stringify(log), ref: T0, seenAt },
    );
    // 14 min 59 s before is connected, exactly 15 min is not; equal times keep file order.
    assert.deepEqual(
      got.s.bots.map((b) => [b.id, b.connected]),
      [['live', true], ['old', false], ['twin', false], ['bad', false]],
    );
    assert.equal(got.s.bots[3].lastSeen, 0);
    assert.equal(got.s.connected, 1);
    assert.equal(got.label, '1 bot connected');
    // The last 8 readable events, newest first; connects count for the list but never as unseen.
    assert.deepEqual(
      got.s.recent.map((e) => e.kind + (e.file ?? '')),
      ['connect', 'writef10.tavrin', 'writef9.tavrin', 'writef8.tavrin', 'writef7.tavrin', 'writef6.tavrin', 'writef5.tavrin', 'writef4.tavrin'],
    );
    assert.equal(got.s.unseen, 6);
    assert.equal(got.badge, '6');
    assert.deepEqual(got.empty, { bots: [], connected: 0, recent: [], unseen: 0 });

    const labels = await inPage(
      (m) => [
        m.indicatorLabel({ connected: 2, unseen: 3 }),
        m.indicatorLabel({ connected: 0, unseen: 12 }),
        m.indicatorLabel({ connected: 0, unseen: 0 }),
        m.badgeText(9),
        m.badgeText(12),
        m.eventDescription({ kind: 'connect', summary: 's' }),
        m.eventDescription({ kind: 'write', summary: 's', tool: 't' }),
        m.eventDescription({ kind: 'write', tool: 't' }),
        m.eventDescription({ kind: 'write' }),
      ],
      null,
    );
    assert.deepEqual(labels, ['2 bots connected', 'New bot activity', 'Bot activity', '9', '9+', 'connected', 's', 't', 'write']);
  });

  it('writes relative times with halves rounded up', async () => {
    const S = 1000;
    const M = 60 * S;
    const H = 60 * M;
    const cases = [
      [-5 * S, 'just now'], // a clock ahead of ours
      [0, 'just now'],
      [44 * S, 'just now'],
      [44.5 * S, '1 min ago'],
      [45 * S, '1 min ago'],
      [89 * S, '1 min ago'],
      [90 * S, '2 min ago'],
      [59 * M + 29 * S, '59 min ago'],
      [59 * M + 30 * S, '1 hr ago'],
      [89 * M, '1 hr ago'],
      [90 * M, '2 hr ago'],
      [23 * H + 29 * M, '23 hr ago'],
      [23 * H + 30 * M, '1 d ago'],
      [36 * H, '2 d ago'],
      [35 * H, '1 d ago'],
    ];
    const got = await inPage((m, ages) => ages.map((age) => m.relativeTime(1e12 - age, 1e12)), cases.map((c) => c[0]));
    cases.forEach(([age, expected], i) => assert.equal(got[i], expected, `${age} ms`));
  });

  it('names the marker by the SHA-1 of the lower-cased relative path and writes its fields in order', async () => {
    const files = ['Team/Plan.tavrin', 'Ünïcode/ÆBC.tavrin', 'plan.tavrin'];
    const got = await inPage(
      async (m, list) => ({
        names: await Promise.all(list.map((f) => m.markerName(f))),
        path: await m.markerPath('C:\\Users\\ann\\ZO Doza', 'Team/Plan.tavrin'),
        text: m.markerText({ hold: true, dirty: false, ts: 5, app: 'Tavrin', file: 'Team/Plan.tavrin' }),
      }),
      files,
    );
    const sha1 = (t) => crypto.createHash('sha1').update(t.toLowerCase(), 'utf8').digest('hex') + '.json';
    assert.deepEqual(got.names, files.map(sha1));
    assert.equal(got.path, `C:\\Users\\ann\\ZO Doza\\.qv-apps-open\\${sha1('team/plan.tavrin')}`);
    assert.equal(got.text, '{"v":1,"file":"Team/Plan.tavrin","app":"Tavrin","ts":5,"dirty":false,"hold":true}');
  });

  it('finds the apps folder of a file and its path below it', async () => {
    const deep = (n) => `/h/ZO Doza/${Array.from({ length: n }, (_, i) => `d${i}`).join('/')}${n ? '/' : ''}x.tavrin`;
    const cases = [
      // [file, folders holding a log, expected root]
      ['/h/ZO Doza/Team/Plan.tavrin', ['/h/ZO Doza'], '/h/ZO Doza'],
      ['/h/ZO Doza/Team/Plan.tavrin', ['/h/ZO Doza', '/h/ZO Doza/Team'], '/h/ZO Doza/Team'],
      ['/h/zo doza/Team/Plan.tavrin', [], '/h/zo doza'],
      [deep(0), [], '/h/ZO Doza'],
      [deep(7), [], '/h/ZO Doza'],
      [deep(8), [], null],
      ['/h/Other/Plan.tavrin', [], null],
      ['C:\\Users\\ann\\ZO Doza\\Team\\Plan.tavrin', ['C:/Users/ann/ZO Doza'], 'C:/Users/ann/ZO Doza'],
      ['C:\\Plan.tavrin', ['C:/'], 'C:/'],
      ['Plan.tavrin', [], null],
    ];
    const got = await inPage(
      async (m, list) =>
        Promise.all(
          list.map(([file, logs]) =>
            m.findFileRoot(file, async (p) => logs.some((folder) => m.normalisePath(m.joinPath(folder, m.ACTIVITY_LOG_NAME)) === m.normalisePath(p))),
          ),
        ),
      cases.map(([f, l]) => [f, l]),
    );
    cases.forEach(([file, , expected], i) => assert.equal(got[i], expected, file));

    const paths = await inPage(
      (m) => [
        m.relativeUnder('C:\\Users\\Ann\\ZO Doza\\Team\\Plan.tavrin', 'c:/users/ann/zo doza/'),
        m.relativeUnder('/h/ZO Dozaa/Plan.tavrin', '/h/ZO Doza'),
        m.relativeUnder('/h/ZO Doza', '/h/ZO Doza'),
        m.parentOf('/a'),
        m.parentOf('C:/a'),
        m.parentOf('a'),
        m.joinPath('C:\\Users\\', 'x'),
        m.joinPath('/h/', 'x'),
      ],
      null,
    );
    assert.deepEqual(paths, ['Team/Plan.tavrin', null, null, '/', 'C:/', null, 'C:\\Users\\x', '/h/x']);
  });

  it('credits the newest matching write or create from the time given on', async () => {
    const ev = (offsetS, kind, file, bot) => ({ ts: iso(T0 + offsetS * 1000), bot, kind, file });
    const log = JSON.stringify({
      v: 1,
      bots: [],
      events: [ev(-120, 'write', 'Team/Plan.tavrin', 'Old'), ev(-30, 'create', 'team/plan.TAVRIN', 'Ada'), ev(-10, 'write', 'Team/Other.tavrin', 'Bo'), ev(-5, 'blocked', 'Team/Plan.tavrin', 'Cy')],
    });
    const got = await inPage(
      (m, a) => {
        const l = m.parseActivityLog(a.log);
        return [m.creditedBot(l, 'Team/Plan.tavrin', a.t0 - 60000), m.creditedBot(l, 'Team/Plan.tavrin', a.t0 - 20000), m.creditedBot(l, 'Team/Plan.tavrin', a.t0 - 200000), m.creditedBot(l, null, 0), m.creditedBot(null, 'Team/Plan.tavrin', 0)];
      },
      { log, t0: T0 },
    );
    assert.deepEqual(got, ['Ada', null, 'Ada', null, null]);
  });
});
