// The recent-files list as the page last received it from the host. The host keeps the list on
// disk and answers every change with the whole new list; the page only holds the latest answer,
// for the Open Recent dialog, which shows it without asking the host again.

export interface RecentFile {
  readonly path: string;
  readonly name: string;
}

function isRecentFile(entry: unknown): entry is RecentFile {
  const e = entry as RecentFile | null;
  return typeof e === 'object' && e !== null && typeof e.path === 'string' && typeof e.name === 'string';
}

export class RecentFiles {
  private list: readonly RecentFile[] = [];

  get current(): readonly RecentFile[] {
    return this.list;
  }

  // Takes the host's reply as the new list. A reply that is not a list of entries changes
  // nothing and answers false.
  replace(reply: unknown): boolean {
    if (!Array.isArray(reply) || !reply.every(isRecentFile)) return false;
    this.list = Object.freeze(reply.map(({ path, name }) => Object.freeze({ path, name })));
    return true;
  }
}
