// The first-run tips, the About dialog and the brand button in real Chromium.

import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { repo, skipReason, useSession } from './browser.mjs';

const VERSION = JSON.parse(fs.readFileSync(path.join(repo, 'package.json'), 'utf8')).version;
const TITLES = [
  'Start from a template',
  'Connect shapes and they stay attached',
  'Let the diagram tidy itself',
  'Export when you are done',
];
const tipsSeen = (page) => page.evaluate(() => localStorage.getItem('tavrin.tips.seen'));

// What the tips dialog shows: kicker, heading, count and button labels.
async function tipsShown(page) {
  const dialog = page.getByRole('dialog');
  return {
    kicker: await dialog.locator('.tips-kicker').innerText(),
    title: await dialog.getByRole('heading').innerText(),
    count: await dialog.locator('.tips-count').innerText(),
    buttons: await dialog.getByRole('button').allInnerTexts(),
  };
}

describe('tips, About and the brand button', { skip: skipReason() }, () => {
  const session = useSession();

  it('at first start the tips go forward only to "Get started", ignore Escape, and are then seen', () =>
    session.scenario(
      async ({ page }) => {
        const dialog = page.getByRole('dialog', { name: TITLES[0] });
        await dialog.waitFor();
        assert.deepEqual(await tipsShown(page), {
          kicker: 'WELCOME TO TAVRIN',
          title: TITLES[0],
          count: '1 of 4',
          buttons: ['Close', 'Next'],
        });
        assert.match(await dialog.innerText(), /New from Template has an org chart/);
        await page.keyboard.press('Escape');
        assert.equal(await dialog.count(), 1, 'Escape does not close the tips');
        for (let i = 1; i < 4; i++) {
          await page.getByRole('button', { name: 'Next' }).click();
          const shown = await tipsShown(page);
          assert.deepEqual([shown.title, shown.count], [TITLES[i], `${i + 1} of 4`]);
        }
        assert.deepEqual((await tipsShown(page)).buttons, ['Close', 'Get started']);
        assert.equal(await tipsSeen(page), null, 'not seen before they are closed');
        await page.getByRole('button', { name: 'Get started' }).click();
        assert.equal(await page.getByRole('dialog').count(), 0);
        assert.equal(await tipsSeen(page), '1');

        // Show Tips opens them again, from the first tip, whatever is stored.
        await page.evaluate(() => window.tavrin.command('help-tips'));
        assert.deepEqual((await tipsShown(page)).count, '1 of 4');
        await page.getByRole('button', { name: 'Next' }).click();
        await page.getByRole('button', { name: 'Close' }).click();
        await page.evaluate(() => window.tavrin.command('help-tips'));
        assert.deepEqual((await tipsShown(page)).count, '1 of 4', 'opened again at the first tip');
      },
      { tips: true },
    ));

  it('what is stored decides whether the tips open at start; a press beside them marks them seen', async () => {
    const rows = [
      // stored text (undefined: none), storage throws -> tips shown
      [undefined, false, true],
      ['true', false, true],
      ['0', false, true],
      [' 1', false, true],
      ['1', false, false],
      [undefined, true, false],
    ];
    for (const [stored, storageFails, shown] of rows) {
      const ed = await session.open({ tips: true, storage: stored === undefined ? {} : { 'tavrin.tips.seen': stored } });
      try {
        if (storageFails) {
          // Storage that throws from the start: a fresh context whose page cannot reach it.
          await ed.context.addInitScript(() =>
            Object.defineProperty(window, 'localStorage', {
              get() {
                throw new Error('storage is off');
              },
            }),
          );
          await ed.page.reload();
          await ed.page.waitForFunction(() => window.tavrin && document.querySelector('.canvas-paper'));
        }
        const label = JSON.stringify([stored, storageFails]);
        assert.equal(await ed.page.getByRole('dialog').count(), shown ? 1 : 0, label);
        if (shown) {
          // The backdrop: a press beside the dialog.
          await ed.page.mouse.click(20, 400);
          assert.equal(await ed.page.getByRole('dialog').count(), 0, `${label}: a press beside closes them`);
          assert.equal(await tipsSeen(ed.page), '1', `${label}: and marks them seen`);
        }
      } finally {
        await ed.close();
      }
    }
  });

  it('About shows the product, its version and the maker; Close, the backdrop and Escape close it', () =>
    session.scenario(async (ed) => {
      const { page } = ed;
      const brand = page.getByRole('banner').getByTitle('About Tavrin', { exact: true });
      assert.equal(await brand.locator('img').getAttribute('src'), 'tavrin-icon.png');
      assert.deepEqual(
        await brand.locator('img').evaluate((i) => [i.getBoundingClientRect().width, i.getBoundingClientRect().height]),
        [20, 20],
      );
      const about = page.getByRole('dialog', { name: 'About Tavrin' });
      for (const close of ['Close', 'backdrop', 'Escape']) {
        await brand.click();
        await about.waitFor();
        if (close === 'Close') {
          const lines = await about.locator('p').allInnerTexts();
          assert.deepEqual(lines, [
            `Version ${VERSION}`,
            'Made by Corvane.',
            '© Corvane. All rights reserved.',
            'Tavrin is part of the Corvane family of apps.',
          ]);
          assert.equal(await about.getByRole('img', { name: 'Tavrin' }).innerText(), 'Tavrin', 'the wordmark');
          assert.equal(await about.locator('.wordmark').evaluate((e) => getComputedStyle(e).fontSize), '28px');
          const icon = about.locator('img.about-icon');
          assert.deepEqual(await icon.evaluate((i) => [i.getAttribute('src'), i.width, i.height]), ['tavrin-icon.png', 48, 48]);
          assert.deepEqual(await about.getByRole('button').allInnerTexts(), ['www.example.com', 'Close']);
          await about.getByRole('button', { name: 'Close' }).click();
        } else if (close === 'backdrop') {
          await page.mouse.click(20, 400);
        } else {
          await page.keyboard.press('Escape');
        }
        assert.equal(await about.count(), 0, `${close} closes About`);
      }
      // Help > About opens it too.
      await page.evaluate(() => window.tavrin.command('help-about'));
      await about.waitFor();
    }));

  it("About's link opens the maker's site in a new window that has no hold on the editor", () =>
    session.scenario(async (ed) => {
      const { page, context } = ed;
      await context.route('https://www.example.com/**', (route) =>
        route.fulfill({ contentType: 'text/html', body: '<title>site</title>' }),
      );
      await page.evaluate(() => window.tavrin.command('help-about'));
      const [site] = await Promise.all([context.waitForEvent('page'), page.getByRole('button', { name: 'www.example.com' }).click()]);
      await site.waitForLoadState();
      assert.equal(site.url(), 'https://www.example.com/');
      assert.deepEqual(await site.evaluate(() => [window.opener, document.referrer]), [null, '']);
    }));

  it('with About open, the tips open above it; each closes on its own', () =>
    session.scenario(async ({ page }) => {
      await page.evaluate(() => window.tavrin.command('help-about'));
      await page.evaluate(() => window.tavrin.command('help-tips'));
      const top = () =>
        page.evaluate(
          () =>
            document
              .elementFromPoint(innerWidth / 2, innerHeight / 2)
              ?.closest('[role=dialog]')
              ?.getAttribute('aria-label') ??
            document
              .elementFromPoint(innerWidth / 2, innerHeight / 2)
              ?.closest('[role=dialog]')
              ?.querySelector('h2')?.textContent,
        );
      assert.equal(await top(), TITLES[0]);
      // Keys in the tips stay there: Escape neither closes the tips nor About beneath.
      await page.keyboard.press('Escape');
      assert.equal(await page.getByRole('dialog').count(), 2);
      await page.getByRole('dialog', { name: TITLES[0] }).getByRole('button', { name: 'Close' }).click();
      assert.equal(await top(), 'About Tavrin');
      await page.keyboard.press('Escape');
      assert.equal(await page.getByRole('dialog').count(), 0);
    }));
});
