// A test bot: what a bot of the shared apps folder does to the files, and nothing more. It keeps
// the activity log at the folder's root (".qv-apps-activity.json", which it alone writes), edits
// diagram files in place, and reads the open markers the editor leaves in ".qv-apps-open". Its
// timing is the caller's: every step happens when it is called, and a write in bursts waits the
// given time between its parts.

import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

export const LOG_NAME = '.qv-apps-activity.json';
export const MARKERS = '.qv-apps-open';

export class TestBot {
  constructor(root, { name = 'Mira', id = 'mira', owner } = {}) {
    this.root = root;
    this.name = name;
    this.id = id;
    this.owner = owner;
    this.bots = [];
    this.events = [];
    fs.mkdirSync(root, { recursive: true });
  }

  get logPath() {
    return path.join(this.root, LOG_NAME);
  }

  // The whole log, rewritten as bots do.
  writeLog() {
    const text = JSON.stringify({ v: 1, updated: new Date().toISOString(), bots: this.bots, events: this.events }, null, 2);
    fs.writeFileSync(this.logPath, text);
  }

  connect(at = Date.now()) {
    this.bots = this.bots.filter((b) => b.id !== this.id);
    this.bots.push({ id: this.id, name: this.name, lastSeen: new Date(at).toISOString(), ...(this.owner ? { owner: this.owner } : {}) });
    this.events.push({ ts: new Date(at).toISOString(), bot: this.name, kind: 'connect' });
    this.writeLog();
  }

  // One event in the log (kind write, create or blocked; file relative to the root).
  logEvent(kind, { file, summary, tool, at = Date.now() } = {}) {
    this.events.push({ ts: new Date(at).toISOString(), bot: this.name, kind, ...(file ? { file } : {}), ...(summary ? { summary } : {}), ...(tool ? { tool } : {}) });
    this.writeLog();
  }

  // Replaces the log's text as it is: for damaged or truncated logs.
  writeRawLog(text) {
    fs.writeFileSync(this.logPath, text);
  }

  // Edits the file at relative path `file` to hold `text`, and logs the write unless told not to.
  // With bursts > 1 the text is written in that many growing parts, `gapMs` apart, as a slow
  // writer or a sync client does.
  async editFile(file, text, { log = true, summary = 'Tidied the layout', bursts = 1, gapMs = 0 } = {}) {
    const target = path.join(this.root, ...file.split('/'));
    for (let i = 1; i <= bursts; i++) {
      const part = text.slice(0, Math.ceil((text.length * i) / bursts));
      fs.writeFileSync(target, part);
      if (i < bursts) await new Promise((r) => setTimeout(r, gapMs));
    }
    if (log) this.logEvent('write', { file, summary });
  }

  // The marker the editor keeps for a file, parsed with its keys in file order, or null.
  marker(file) {
    const name = crypto.createHash('sha1').update(file.toLowerCase(), 'utf8').digest('hex') + '.json';
    const markerPath = path.join(this.root, MARKERS, name);
    try {
      return { path: markerPath, text: fs.readFileSync(markerPath, 'utf8') };
    } catch {
      return null;
    }
  }
}
