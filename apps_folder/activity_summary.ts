// What the indicator shows of a parsed log at a reference time (the last read of the log): the
// bots and whether each is connected, the newest events, and how many are unseen; the relative
// times of its lines; and which bot, if any, the log credits with a change of the open file.

import { type ActivityLog, type EventEntry, eventTime, timestampMs } from './activity_log';

// A bot seen less than this long before the reference time counts as connected.
export const CONNECTED_WITHIN_MS = 15 * 60 * 1000;
const RECENT_EVENTS = 8;

export interface BotLine {
  readonly id: string;
  readonly name: string;
  readonly owner?: string;
  readonly lastSeen: number;
  readonly connected: boolean;
}

export interface ActivitySummary {
  readonly bots: readonly BotLine[];
  readonly connected: number;
  readonly recent: readonly EventEntry[];
  readonly unseen: number;
}

export const EMPTY_SUMMARY: ActivitySummary = { bots: [], connected: 0, recent: [], unseen: 0 };

export function summarize(log: ActivityLog | null, referenceTime: number, seenAt: number): ActivitySummary {
  if (!log) return EMPTY_SUMMARY;
  const bots = log.bots
    .map((b): BotLine => {
      // An unreadable lastSeen counts as the epoch: long gone.
      const lastSeen = timestampMs(b.lastSeen) ?? 0;
      return { id: b.id, name: b.name, owner: b.owner, lastSeen, connected: referenceTime - lastSeen < CONNECTED_WITHIN_MS };
    })
    // Array.prototype.sort is stable, so equal times stay in file order.
    .sort((a, b) => b.lastSeen - a.lastSeen);
  const timed = log.events.filter((e) => eventTime(e) !== null);
  return {
    bots,
    connected: bots.filter((b) => b.connected).length,
    recent: timed.slice(-RECENT_EVENTS).reverse(),
    unseen: timed.filter((e) => e.kind !== 'connect' && (eventTime(e) as number) > seenAt).length,
  };
}

// Halves round up, and a time in the future counts as now.
const rounded = (x: number): number => Math.max(0, Math.floor(x + 0.5));

export function relativeTime(t: number, referenceTime: number): string {
  const s = rounded((referenceTime - t) / 1000);
  if (s < 45) return 'just now';
  const m = rounded(s / 60);
  if (m < 60) return `${m} min ago`;
  const h = rounded(m / 60);
  if (h < 24) return `${h} hr ago`;
  return `${rounded(h / 24)} d ago`;
}

// The bot of the newest write or create of the file (relative path, any letter case) at or after
// since; null without a log, a relative path or such an event.
export function creditedBot(log: ActivityLog | null, relativePath: string | null, since: number): string | null {
  if (!log || relativePath === null) return null;
  const wanted = relativePath.toLowerCase();
  for (let i = log.events.length - 1; i >= 0; i--) {
    const e = log.events[i];
    if (e.kind !== 'write' && e.kind !== 'create') continue;
    if (e.file === undefined || e.file.toLowerCase() !== wanted) continue;
    const ts = eventTime(e);
    if (ts !== null && ts >= since) return e.bot;
  }
  return null;
}

// The indicator's accessible name and tooltip.
export function indicatorLabel(summary: ActivitySummary): string {
  if (summary.connected > 0) return `${summary.connected} bot${summary.connected === 1 ? '' : 's'} connected`;
  return summary.unseen > 0 ? 'New bot activity' : 'Bot activity';
}

export const badgeText = (unseen: number): string => (unseen > 9 ? '9+' : String(unseen));

// What an event's line says it did.
export function eventDescription(e: EventEntry): string {
  if (e.kind === 'connect') return 'connected';
  return e.summary ?? e.tool ?? e.kind;
}
