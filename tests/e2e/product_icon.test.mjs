// The product icon in a plain browser: the page names it as its icon, and the page's server hands
// out the picture drawn at build time (the desktop program carries the same file as its window
// icon, checked in tests/host/window_state.test.mjs).

import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { skipReason, useSession } from './browser.mjs';

describe('the product icon', { skip: skipReason() }, () => {
  const session = useSession();

  it('is the page\'s icon: a 256-pixel PNG served beside the page', () =>
    session.scenario(async (ed) => {
      const href = await ed.page.evaluate(() => document.querySelector('link[rel="icon"]')?.href);
      assert.equal(href, new URL('tavrin-icon.png', session.url).href);
      const picture = await ed.page.evaluate(async (url) => {
        const response = await fetch(url);
        const image = await createImageBitmap(await response.blob());
        return { status: response.status, type: response.headers.get('content-type'), width: image.width, height: image.height };
      }, href);
      assert.deepEqual(picture, { status: 200, type: 'image/png', width: 256, height: 256 });
    }));
});
