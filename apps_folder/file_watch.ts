// The watch on the open file: its size and modification time are looked at every 2 s; a change
// seen by two polls in a row is acted on: reloaded at once when the document has no unsaved
// changes (with a notice naming the bot the log credits), otherwise offered as a conflict. Our
// own saves and reloads call synced(), which takes the version on disk as the one we hold.

import type { AppsHost } from './apps_host';
import { type FileStamp, sameStamp, stampKey } from './file_stamp';
import { baseName } from '../host/workflows/file_names';

export const WATCH_INTERVAL_MS = 2000;
export const NOTICE_MS = 9000;
// Outside writes count from one minute before the file was opened, saved or reloaded.
const CREDIT_WINDOW_MS = 60_000;

interface Baseline {
  readonly path: string;
  stamp: FileStamp | null;
  readonly setAt: number;
}

export interface WatchSubject {
  // The main view's current path and unsaved mark.
  path(): string | null;
  dirty(): boolean;
  // Reads the file again into the editor as one undo step; false when that failed.
  reload(): Promise<boolean>;
  // The bot the activity log credits with a change since that time, the log read afresh.
  creditedBotFresh(since: number): Promise<string | null>;
}

export interface WatchState {
  readonly conflict: FileStamp | null;
  readonly notice: string | null;
  // Outside writes credited to a bot are those from this time on; null without a baseline.
  readonly creditSince: number | null;
}

export class FileWatch {
  private baseline: Baseline | null = null;
  private pending: string | null = null;
  private conflict: FileStamp | null = null;
  private notice: string | null = null;
  private noticeTimer: ReturnType<typeof setTimeout> | null = null;
  private reloading = false;
  // Saves of ours under way: what they write is not an outside change, so the watch waits.
  private ownWrites = 0;

  constructor(
    private readonly host: Pick<AppsHost, 'stat'>,
    private readonly subject: WatchSubject,
    private readonly changed: () => void,
    private readonly now: () => number = Date.now,
  ) {}

  get state(): WatchState {
    const since = this.baseline ? this.baseline.setAt - CREDIT_WINDOW_MS : null;
    return { conflict: this.conflict, notice: this.notice, creditSince: since };
  }

  // The document is now a faithful copy of the file at path (opened, saved, reloaded), or of no
  // file. The stamp taken here is the version we hold.
  synced(path: string | null): void {
    this.pending = null;
    this.setConflict(null);
    if (path === null) {
      this.baseline = null;
      return;
    }
    const baseline: Baseline = { path, stamp: null, setAt: this.now() };
    this.baseline = baseline;
    void this.host.stat(path).then((stamp) => {
      if (stamp && this.baseline === baseline) baseline.stamp = stamp;
    });
  }

  // One poll of the watch.
  async poll(): Promise<void> {
    const path = this.subject.path();
    const baseline = this.baseline;
    const busy = () => this.reloading || this.ownWrites > 0;
    if (path === null || !baseline || baseline.path !== path || busy()) return;
    const stamp = await this.host.stat(path);
    // A file that is missing or cannot be looked at is no change; compared again when it can.
    if (!stamp || this.baseline !== baseline || busy()) return;
    if (!baseline.stamp) {
      baseline.stamp = stamp;
      return;
    }
    if (sameStamp(stamp, baseline.stamp)) {
      this.pending = null;
      return;
    }
    if (this.conflict && sameStamp(this.conflict, stamp)) return;
    // A file still being written is left alone until it has stood still for one poll.
    if (stampKey(stamp) !== this.pending) {
      this.pending = stampKey(stamp);
      return;
    }
    this.pending = null;
    if (this.subject.dirty()) {
      this.setConflict(stamp);
      return;
    }
    await this.reloadChanged(path, baseline, stamp);
  }

  private async reloadChanged(path: string, baseline: Baseline, seen: FileStamp): Promise<void> {
    this.reloading = true;
    try {
      const file = baseName(path);
      const bot = await this.subject.creditedBotFresh(baseline.setAt - CREDIT_WINDOW_MS);
      if (await this.subject.reload()) {
        this.showNotice(bot !== null ? `${bot} updated ${file}. Reloaded.` : `${file} changed on disk. Reloaded.`);
      } else {
        this.showNotice(`${file} changed on disk, but it could not be reloaded yet.`);
      }
    } finally {
      // After a failed reload the version on disk becomes the baseline, so it does not trigger
      // again; after a successful one synced() has already made a fresh baseline.
      baseline.stamp = (await this.host.stat(path)) ?? seen;
      this.reloading = false;
    }
  }

  // "Reload" in the conflict banner. The user's changes stay when the reload fails.
  async reloadFromBanner(): Promise<void> {
    const path = this.subject.path();
    if (path === null) return;
    this.setConflict(null);
    if (!(await this.subject.reload())) this.showNotice('That file could not be reloaded yet. Try again in a moment.');
    const stamp = await this.host.stat(path);
    if (this.baseline && stamp) this.baseline.stamp = stamp;
    this.changed();
  }

  // "Keep mine": the outside version is acknowledged and left on disk until the user saves.
  keepMine(): void {
    if (this.conflict && this.baseline) this.baseline.stamp = this.conflict;
    this.setConflict(null);
  }

  // Asked just before a save of ours writes path: false, with the conflict shown, when the file
  // changed on disk since the version we hold and the user has not been asked about it yet
  // (writing then would replace someone else's change that nobody has seen). On true the write
  // counts as ours until writeEnded(): its stamp is no outside change.
  async beforeWrite(path: string): Promise<boolean> {
    const baseline = this.baseline;
    const unasked = baseline !== null && baseline.path === path && baseline.stamp !== null && !this.conflict && this.ownWrites === 0;
    if (unasked) {
      const stamp = await this.host.stat(path);
      if (stamp && this.baseline === baseline && this.ownWrites === 0 && !sameStamp(stamp, baseline.stamp as FileStamp)) {
        this.pending = null;
        this.setConflict(stamp);
        return false;
      }
    }
    this.ownWrites++;
    return true;
  }

  // The write that beforeWrite allowed is over; when it wrote, the document is a copy of the file.
  writeEnded(path: string, written: boolean): void {
    this.ownWrites = Math.max(0, this.ownWrites - 1);
    if (written) this.synced(path);
  }

  dismissNotice(): void {
    this.setNotice(null);
  }

  dispose(): void {
    if (this.noticeTimer !== null) clearTimeout(this.noticeTimer);
    this.noticeTimer = null;
  }

  private showNotice(text: string): void {
    this.setNotice(text);
    this.noticeTimer = setTimeout(() => this.setNotice(null), NOTICE_MS);
  }

  private setNotice(text: string | null): void {
    if (this.noticeTimer !== null) clearTimeout(this.noticeTimer);
    this.noticeTimer = null;
    this.notice = text;
    this.changed();
  }

  private setConflict(stamp: FileStamp | null): void {
    this.conflict = stamp;
    this.changed();
  }
}
