// The page in a plain browser, where there is no desktop host: it finds no bridge, leaves no
// entry point for host events, and offers nothing that only the host can do.

import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { skipReason, useSession } from './browser.mjs';

const skip = skipReason();

describe('the page without the desktop host', { skip }, () => {
  const session = useSession();

  it('finds no bridge, takes no host events, and the host-only Open Recent shows nothing', () => session.scenario(async (ed) => {
    const seen = await ed.page.evaluate(() => ({
      webkit: typeof window.webkit,
      eventEntry: typeof window.__tavrinHostEvent,
      hostPresent: window.tavrin.hostPresent,
      platform: document.documentElement.dataset.platform,
    }));
    assert.deepEqual(seen, { webkit: 'undefined', eventEntry: 'undefined', hostPresent: false, platform: 'web' });

    // Only the host's menu sends this id; the browser's files have no recent list to show.
    const before = await ed.status();
    await ed.page.evaluate(() => window.tavrin.command('file-open-recent'));
    await ed.page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    assert.equal(await ed.page.getByRole('dialog').count(), 0);
    assert.equal(await ed.page.getByText('Open Recent').count(), 0);
    assert.equal(await ed.status(), before);
  }));
});
