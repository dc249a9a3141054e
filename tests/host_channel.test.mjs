// The page's side of WebView2's message channel (Windows): the page's own host_bridge module,
// bundled by the same esbuild that builds the page, over a channel that answers as the Windows
// host does, {id, reply: envelope text} for each {id, call: text}, in whatever order it likes.
// WebView2 itself cannot run on this machine; the host's side of the same texts is the native
// BridgeChannel test.

import { describe, it, before } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

// Holds each posted call until the test answers it.
function channel() {
  const listeners = [];
  const posted = [];
  return {
    posted,
    postMessage: (text) => posted.push(JSON.parse(text)),
    addEventListener: (type, listener) => type === 'message' && listeners.push(listener),
    answer: (data) => listeners.forEach((l) => l({ data })),
  };
}

describe('the WebView2 channel', () => {
  let bridge;
  let webview;
  before(async () => {
    webview = channel();
    globalThis.window = { chrome: { webview } };
    const out = await build({
      entryPoints: [path.join(repo, 'app', 'host_bridge.ts')],
      bundle: true,
      format: 'esm',
      write: false,
      logLevel: 'silent',
    });
    bridge = await import(`data:text/javascript;base64,${Buffer.from(out.outputFiles[0].text).toString('base64')}`);
  });

  it('is the host when the web view offers it, and installs the event entry', () => {
    assert.equal(bridge.hostPresent(), true);
    assert.equal(typeof globalThis.window.__tavrinHostEvent, 'function');
  });

  it('matches replies to calls by number, in any order, and drops strays', async () => {
    const first = bridge.invoke('read_file_bytes', { path: 'C:\\Pläne\\a.tavrin' });
    const second = bridge.invoke('permit_exit');
    const calls = webview.posted.slice(-2);
    assert.deepEqual(
      calls.map((c) => JSON.parse(c.call)),
      [{ command: 'read_file_bytes', args: { path: 'C:\\Pläne\\a.tavrin' } }, { command: 'permit_exit', args: {} }],
    );
    assert.notEqual(calls[0].id, calls[1].id);
    webview.answer({ id: 9999, reply: '{"ok":true,"value":"stray"}' });
    webview.answer({ id: String(calls[1].id), reply: '{"ok":true,"value":"wrong id type"}' });
    webview.answer({ id: calls[1].id, reply: '{"ok":true,"value":null}' });
    webview.answer({ id: calls[0].id, reply: '{"ok":false,"error":"Could not read C:\\\\Pläne\\\\a.tavrin"}' });
    assert.equal(await second, null);
    await assert.rejects(first, (e) => e === 'Could not read C:\\Pläne\\a.tavrin');
  });
});
