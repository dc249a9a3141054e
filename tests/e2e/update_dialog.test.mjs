// The update dialog in Chromium against a stand-in for the host's updater (the real updater,
// with real HTTPS and signatures, is driven in tests/host/update.test.mjs): its texts, that only
// "Later" and "Install update" close or act, the install steps with their progress lines, the
// unsaved-changes question between the verified download and the install, and failures shown
// through errorText with both buttons back.

import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { skipReason, useSession } from './browser.mjs';

const started = () => window.tavrin && document.querySelector('.canvas-paper')?.childElementCount > 0;

// The host's bridge with an updater whose answers the test sets: `check` is the reply to
// update_check (a failure when it has `fail`); update_download sends "Started" and "Progress" and
// then waits for window.finishDownload(failure?), which sends "Finished" on success; `install`
// is update_install's failure, if any. Every call is recorded in order.
function standInHost({ check, install = null }) {
  window.hostCalls = [];
  window.consoleErrors = [];
  const original = console.error;
  console.error = (...args) => {
    window.consoleErrors.push(args.map(String).join(' '));
    original.apply(console, args);
  };
  const event = (name, payload) => setTimeout(() => window.__tavrinHostEvent?.(name, JSON.stringify(payload)));
  const answer = (value) => JSON.stringify({ ok: true, value });
  const refuse = (error) => JSON.stringify({ ok: false, error });
  window.webkit = {
    messageHandlers: {
      tavrin: {
        postMessage: async (text) => {
          const { command } = JSON.parse(text);
          window.hostCalls.push(command);
          if (command === 'update_check') return check?.fail ? refuse(check.fail) : answer(check);
          if (command === 'update_download') {
            event('update-progress', 'Started');
            event('update-progress', 'Progress');
            const failure = await new Promise((resolve) => (window.finishDownload = resolve));
            if (failure !== undefined) return refuse(failure);
            event('update-progress', 'Finished');
            await new Promise((r) => setTimeout(r, 20));
            return answer(null);
          }
          if (command === 'update_install') return install === null ? answer(null) : refuse(install);
          if (command === 'get_recent_files') return answer([]);
          return answer(null);
        },
      },
    },
  };
}

const OFFER = { version: '0.1.5', notes: 'Faster layout.\nFixes.', current_version: '0.1.4', pub_date: '2026-12-01' };
// The dialog as it offers OFFER, ready to install.
const OFFERED = {
  sentence: 'Tavrin 0.1.5 is ready to install.',
  notes: 'Faster layout.\nFixes.',
  progress: null,
  error: null,
  buttons: ['Install update', 'Later'],
};

async function withHost(ed, host) {
  await ed.context.addInitScript(standInHost, host);
  await ed.page.reload();
  await ed.page.waitForFunction(started);
}

const dialog = (ed) => ed.page.getByRole('dialog', { name: 'Update available' });
const updateCalls = (ed) => ed.page.evaluate(() => window.hostCalls.filter((c) => c.startsWith('update_')));

// What the dialog shows, as the user reads it.
async function shown(ed) {
  return ed.page.evaluate(() => {
    const box = [...document.querySelectorAll('.dialog')].find((d) => d.querySelector('.dialog-title')?.textContent === 'Update available');
    if (!box) return null;
    const text = (sel) => box.querySelector(sel)?.textContent ?? null;
    return {
      sentence: text('.dialog-text'),
      notes: text('.update-notes'),
      progress: text('.update-progress'),
      error: text('.update-error'),
      buttons: [...box.querySelectorAll('.dialog-buttons button')].map((b) => `${b.textContent}${b.disabled ? ' (disabled)' : ''}`),
    };
  });
}

describe('the update dialog', { skip: skipReason() }, () => {
  const session = useSession();

  it('offers a newer version with its notes; Escape and a press beside it do not close it, "Later" does', () =>
    session.scenario(async (ed) => {
      await withHost(ed, { check: OFFER });
      await dialog(ed).waitFor();
      assert.deepEqual(await shown(ed), OFFERED);
      await ed.page.keyboard.press('Escape');
      await ed.page.mouse.click(20, 400);
      assert.notEqual(await shown(ed), null);
      await dialog(ed).getByRole('button', { name: 'Later' }).click();
      await dialog(ed).waitFor({ state: 'detached' });
      assert.deepEqual(await updateCalls(ed), ['update_check']);
    }));

  it('empty notes show no notes paragraph; no offer or a failed check shows nothing and says nothing', () =>
    session.scenario(async (ed) => {
      await withHost(ed, { check: { ...OFFER, notes: '' } });
      await dialog(ed).waitFor();
      assert.equal((await shown(ed)).notes, null);

      for (const check of [null, { fail: 'Could not reach the update server: Connection refused' }, { version: 5 }]) {
        await withHost(ed, { check });
        await ed.page.waitForFunction(() => window.hostCalls.includes('update_check'));
        // The status line is written after the check's answer has been handled.
        await ed.page.evaluate(() => new Promise((r) => setTimeout(r, 100)));
        assert.equal(await shown(ed), null, JSON.stringify(check));
        assert.equal(await ed.page.locator('.dialog').count(), 0);
        assert.deepEqual(await ed.page.evaluate(() => window.consoleErrors), []);
      }
    }));

  it('installs in order: download with its progress, the verified file installed, then restart; busy hides "Later"', () =>
    session.scenario(async (ed) => {
      await withHost(ed, { check: OFFER });
      await dialog(ed).getByRole('button', { name: 'Install update' }).click();
      await ed.page.waitForFunction(() => document.querySelector('.update-progress')?.textContent === 'Downloading…');
      assert.deepEqual((await shown(ed)).buttons, ['Installing… (disabled)']);
      await ed.page.evaluate(() => window.finishDownload());
      await ed.page.waitForFunction(() => window.hostCalls.includes('update_restart'));
      assert.deepEqual(await updateCalls(ed), ['update_check', 'update_download', 'update_install', 'update_restart']);
      assert.equal((await shown(ed)).progress, 'Restarting…');
    }));

  it('with unsaved changes the question comes after the download and before the install; "Cancel" installs nothing', () =>
    session.scenario(async (ed) => {
      await withHost(ed, { check: OFFER });
      await ed.page.evaluate(() => window.tavrin.command('insert-page'));
      await ed.page.waitForFunction(() => window.tavrin.snapshot.dirty);
      await dialog(ed).getByRole('button', { name: 'Install update' }).click();
      await ed.page.waitForFunction(() => window.finishDownload);
      assert.equal(await ed.page.getByRole('dialog', { name: 'Unsaved changes' }).count(), 0, 'not asked before the download');
      await ed.page.evaluate(() => window.finishDownload());
      const question = ed.page.getByRole('dialog', { name: 'Unsaved changes' });
      await question.waitFor();
      assert.deepEqual(await updateCalls(ed), ['update_check', 'update_download']);
      await question.getByRole('button', { name: 'Cancel' }).click();
      await question.waitFor({ state: 'detached' });
      await ed.page.waitForFunction(() => document.querySelector('.update-dialog button:not(:disabled)'));
      assert.deepEqual(await shown(ed), OFFERED);
      assert.deepEqual(await updateCalls(ed), ['update_check', 'update_download']);
      assert.equal(await ed.page.evaluate(() => window.tavrin.snapshot.dirty), true);

      // Asked again on the next try; "Don't Save" goes on to install and restart.
      await dialog(ed).getByRole('button', { name: 'Install update' }).click();
      await ed.page.waitForFunction(() => window.hostCalls.filter((c) => c === 'update_download').length === 2);
      await ed.page.evaluate(() => window.finishDownload());
      await question.getByRole('button', { name: "Don't Save" }).click();
      await ed.page.waitForFunction(() => window.hostCalls.includes('update_restart'));
    }));

  it('a refused download or install shows errorText of the failure, logs it, and gives both buttons back', () =>
    session.scenario(async (ed) => {
      await withHost(ed, { check: OFFER, install: '  ' });
      const install = dialog(ed).getByRole('button', { name: 'Install update' });
      await install.click();
      await ed.page.waitForFunction(() => window.finishDownload);
      await ed.page.evaluate(() => window.finishDownload('The downloaded update does not match its signature.'));
      await ed.page.locator('.update-error').waitFor();
      assert.deepEqual(await shown(ed), { ...OFFERED, error: 'The downloaded update does not match its signature.' });
      assert.deepEqual(await ed.page.evaluate(() => window.consoleErrors), [
        'Update install failed: The downloaded update does not match its signature.',
      ]);

      // Pressed again: the error goes while it runs; an install failing with a blank text
      // shows the fallback sentence.
      await install.click();
      await ed.page.waitForFunction(() => !document.querySelector('.update-error') && window.hostCalls.filter((c) => c === 'update_download').length === 2);
      await ed.page.evaluate(() => window.finishDownload());
      await ed.page.waitForFunction(() => document.querySelector('.update-error')?.textContent === 'The update could not be installed.');
      assert.deepEqual((await shown(ed)).buttons, ['Install update', 'Later']);
      assert.ok(!(await updateCalls(ed)).includes('update_restart'));
    }));
});
