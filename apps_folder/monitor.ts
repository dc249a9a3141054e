// The editor's one object for the shared apps folder. It keeps the roots (the apps folder of the
// open file, the user's default one), reads the bots' activity log, keeps our open marker in
// step with the document, and runs the watch on the open file (file_watch.ts). The views read
// its state and subscribe to its changes; the file workflows tell it when the document became a
// faithful copy of a file (synced, writeEnded) and ask it before a save overwrites one (beforeWrite).
//
// Timers run while their inputs stay the same and restart at once when they change; a read or
// search that completes after its inputs changed is dropped (each carries a generation number).

import type { EditorStore } from '../app/store';
import { PREF_KEYS, readFlag, readTimeOrStoreNow, writeFlag, writeTime } from '../appearance/preferences';
import { type ActivityLog, parseActivityLog } from './activity_log';
import { type ActivitySummary, creditedBot, summarize } from './activity_summary';
import type { AppsHost } from './apps_host';
import { FileWatch, WATCH_INTERVAL_MS, type WatchState } from './file_watch';
import { markerPath, markerText } from './open_marker';
import { ACTIVITY_LOG_NAME, findFileRoot, joinPath, relativeUnder } from './paths';

export const ROOT_SEARCH_MS = 60_000;
export const LOG_READ_MS = 5000;
export const MARKER_REFRESH_MS = 30_000;

export interface MonitorOptions {
  readonly appName: string;
  readonly host: AppsHost;
  // The main view's reload action: the open file read again as one undo step; false on failure.
  readonly reload: () => Promise<boolean>;
  readonly now?: () => number;
}

// Whose marker is on disk: the file (relative to the root) inside the apps folder.
interface MarkerKey {
  readonly root: string;
  readonly file: string;
  readonly app: string;
  // The marker's path, once its name has been worked out (removal on unload cannot wait for it).
  path?: string;
}

export class AppsFolderMonitor {
  private path: string | null = null;
  private dirty = false;
  private fileRoot: string | null = null;
  private defaultRoot: string | null = null;
  private log: ActivityLog | null = null;
  private logText: string | null = null;
  private referenceTime: number;
  private seenAt: number;
  private holdOn: boolean;
  private marker: MarkerKey | null = null;
  // Marker writes and removals in the order they were asked for.
  private markerQueue: Promise<void> = Promise.resolve();
  private rootsGeneration = 0;
  private logGeneration = 0;
  private timers = new Map<'roots' | 'log' | 'marker' | 'watch', ReturnType<typeof setInterval>>();
  private stopStore: (() => void) | null = null;
  private listeners = new Set<() => void>();
  private version = 0;
  private readonly now: () => number;
  readonly watch: FileWatch;

  constructor(
    private readonly store: EditorStore,
    private readonly options: MonitorOptions,
  ) {
    this.now = options.now ?? Date.now;
    this.referenceTime = this.now();
    this.seenAt = readTimeOrStoreNow(PREF_KEYS.botsSeenAt, this.now());
    this.holdOn = readFlag(PREF_KEYS.botsHold);
    this.watch = new FileWatch(
      options.host,
      {
        path: () => this.store.snapshot.filePath,
        dirty: () => this.store.snapshot.dirty,
        reload: options.reload,
        creditedBotFresh: (since) => this.creditedBotFresh(since),
      },
      () => this.changed(),
      this.now,
    );
  }

  // --- what the views read -------------------------------------------------------------------

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };
  getVersion = (): number => this.version;

  get effectiveRoot(): string | null {
    return this.fileRoot ?? this.defaultRoot;
  }
  get summary(): ActivitySummary {
    return summarize(this.effectiveRoot ? this.log : null, this.referenceTime, this.seenAt);
  }
  get lastReadAt(): number {
    return this.referenceTime;
  }
  get hold(): boolean {
    return this.holdOn;
  }
  // A hold means something only for a file with a path inside an apps folder.
  get holdPossible(): boolean {
    return this.relativePath() !== null;
  }
  get watchState(): WatchState {
    return this.watch.state;
  }
  // The bot the conflict banner names: from the log read last, no fresh read.
  get conflictBot(): string | null {
    const since = this.watch.state.creditSince;
    return since === null ? null : creditedBot(this.log, this.relativePath(), since);
  }

  // --- what the views and workflows do -------------------------------------------------------

  // Opening the popover: everything logged so far counts as seen.
  markSeen(): void {
    this.seenAt = this.now();
    writeTime(PREF_KEYS.botsSeenAt, this.seenAt);
    this.changed();
  }

  setHold(on: boolean): void {
    if (on === this.holdOn) return;
    this.holdOn = on;
    writeFlag(PREF_KEYS.botsHold, on);
    this.writeMarker();
    this.changed();
  }

  synced(path: string | null): void {
    this.watch.synced(path);
  }

  beforeWrite(path: string): Promise<boolean> {
    return this.watch.beforeWrite(path);
  }

  writeEnded(path: string, written: boolean): void {
    this.watch.writeEnded(path, written);
  }

  start(): void {
    this.stopStore = this.store.subscribe(() => this.followStore());
    this.followStore(true);
    window.addEventListener('pagehide', this.removeMarkerNow);
  }

  // The main view is going away: stop every timer and take our marker off the disk.
  async leave(): Promise<void> {
    this.stop();
    this.setMarker(null);
    await this.markerQueue;
  }

  stop(): void {
    this.stopStore?.();
    this.stopStore = null;
    window.removeEventListener('pagehide', this.removeMarkerNow);
    for (const t of this.timers.values()) clearInterval(t);
    this.timers.clear();
    this.watch.dispose();
  }

  // --- inputs --------------------------------------------------------------------------------

  private followStore(first = false): void {
    const { filePath, dirty } = this.store.snapshot;
    if (first || filePath !== this.path) {
      this.path = filePath;
      // A new or template-started document belongs to no file; opens and saves say so
      // themselves through synced().
      if (filePath === null) this.watch.synced(null);
      this.repeat('watch', WATCH_INTERVAL_MS, () => void this.watch.poll(), false);
      this.repeat('roots', ROOT_SEARCH_MS, () => void this.searchRoots());
      this.updateMarker();
    }
    if (first || dirty !== this.dirty) {
      this.dirty = dirty;
      if (!first) this.writeMarker();
    }
  }

  // Runs tick every interval from now on (and once at once unless told otherwise), replacing the
  // timer of the same name.
  private repeat(name: 'roots' | 'log' | 'marker' | 'watch', interval: number, tick: () => void, atOnce = true): void {
    const old = this.timers.get(name);
    if (old !== undefined) clearInterval(old);
    this.timers.set(name, setInterval(tick, interval));
    if (atOnce) tick();
  }

  private async searchRoots(): Promise<void> {
    const generation = ++this.rootsGeneration;
    const path = this.path;
    const exists = async (p: string) => (await this.options.host.stat(p)) !== null;
    const fileRoot = path === null ? null : await findFileRoot(path, exists);
    // A default root found earlier is kept while a file root exists.
    const defaultRoot = fileRoot === null ? ((await this.options.host.defaultRoots())[0] ?? null) : this.defaultRoot;
    if (generation !== this.rootsGeneration) return;
    const effectiveBefore = this.effectiveRoot;
    const fileRootBefore = this.fileRoot;
    this.fileRoot = fileRoot;
    this.defaultRoot = defaultRoot;
    if (this.effectiveRoot !== effectiveBefore) {
      ++this.logGeneration;
      this.log = null;
      this.logText = null;
      if (this.effectiveRoot === null) {
        const t = this.timers.get('log');
        if (t !== undefined) clearInterval(t);
        this.timers.delete('log');
      } else {
        this.repeat('log', LOG_READ_MS, () => void this.readLog());
      }
    }
    if (fileRoot !== fileRootBefore) this.updateMarker();
    this.changed();
  }

  private async readLog(): Promise<void> {
    const generation = ++this.logGeneration;
    const root = this.effectiveRoot;
    if (root === null) return;
    const text = await this.options.host.readText(joinPath(root, ACTIVITY_LOG_NAME));
    if (generation !== this.logGeneration) return;
    this.referenceTime = this.now();
    if (text === null) {
      this.log = null;
      this.logText = null;
    } else if (text !== this.logText) {
      // Only a changed text is parsed again.
      this.logText = text;
      this.log = parseActivityLog(text);
    }
    this.changed();
  }

  private async creditedBotFresh(since: number): Promise<string | null> {
    const root = this.effectiveRoot;
    const text = root === null ? null : await this.options.host.readText(joinPath(root, ACTIVITY_LOG_NAME));
    const fresh = text === null ? null : parseActivityLog(text);
    return creditedBot(fresh ?? this.log, this.relativePath(), since);
  }

  private relativePath(): string | null {
    return this.path !== null && this.fileRoot !== null ? relativeUnder(this.path, this.fileRoot) : null;
  }

  // --- the open marker -----------------------------------------------------------------------

  // The marker belongs to the file, its apps folder and the app's name; when one changes, the old
  // marker goes before the new one is written.
  private updateMarker(): void {
    const file = this.relativePath();
    const root = this.fileRoot;
    const next = file !== null && root !== null ? { root, file, app: this.options.appName } : null;
    const m = this.marker;
    if (m && next && m.root === next.root && m.file === next.file && m.app === next.app) return;
    this.setMarker(next);
  }

  private setMarker(next: MarkerKey | null): void {
    const old = this.marker;
    this.marker = next;
    if (old) this.queueMarker(async () => this.options.host.remove(old.path ?? (await markerPath(old.root, old.file))));
    const t = this.timers.get('marker');
    if (t !== undefined) clearInterval(t);
    this.timers.delete('marker');
    if (next) this.repeat('marker', MARKER_REFRESH_MS, () => this.writeMarker());
  }

  // Writes the whole marker with the values as they are when its turn comes.
  private writeMarker(): void {
    const key = this.marker;
    if (!key) return;
    this.queueMarker(async () => {
      key.path ??= await markerPath(key.root, key.file);
      if (this.marker !== key) return;
      const text = markerText({ file: key.file, app: key.app, ts: this.now(), dirty: this.dirty, hold: this.holdOn });
      await this.options.host.writeText(key.path, text);
    });
  }

  private queueMarker(op: () => Promise<void>): void {
    this.markerQueue = this.markerQueue.then(op).catch(() => undefined);
  }

  // The page is going away: no time to wait for anything, so only a marker whose path is known
  // can be removed, and the call is made at once.
  private removeMarkerNow = (): void => {
    const m = this.marker;
    this.marker = null;
    if (m?.path) void this.options.host.remove(m.path);
  };

  private changed(): void {
    this.version++;
    for (const l of this.listeners) l();
  }
}
