// The bots' activity log as the program reads it: ".qv-apps-activity.json" at the apps folder's
// root, written by the bots and never by us. A file that breaks a whole-file rule is no log at
// all; an entry that breaks an entry rule is dropped and the rest is kept in file order.

export type EventKind = 'connect' | 'write' | 'create' | 'blocked';
const EVENT_KINDS: readonly string[] = ['connect', 'write', 'create', 'blocked'];

export interface BotEntry {
  readonly id: string;
  readonly name: string;
  readonly lastSeen: string;
  readonly owner?: string;
}

export interface EventEntry {
  readonly ts: string;
  readonly bot: string;
  readonly kind: EventKind;
  readonly file?: string;
  readonly summary?: string;
  readonly tool?: string;
}

export interface ActivityLog {
  readonly updated: string;
  readonly bots: readonly BotEntry[];
  readonly events: readonly EventEntry[];
}

type Fields = Record<string, unknown>;

const isObject = (v: unknown): v is Fields => v !== null && typeof v === 'object' && !Array.isArray(v);
const text = (v: unknown): v is string => typeof v === 'string';

// Optional fields are shown as text and matched as text, so anything else counts as absent.
function optionalTexts<K extends string>(entry: Fields, names: readonly K[]): Partial<Record<K, string>> {
  const out: Partial<Record<K, string>> = {};
  for (const name of names) if (text(entry[name])) out[name] = entry[name] as string;
  return out;
}

function botEntry(v: unknown): BotEntry | null {
  if (!isObject(v) || !text(v.id) || !text(v.name) || !text(v.lastSeen)) return null;
  return { id: v.id, name: v.name, lastSeen: v.lastSeen, ...optionalTexts(v, ['owner']) };
}

function eventEntry(v: unknown): EventEntry | null {
  if (!isObject(v) || !text(v.ts) || !text(v.bot) || !text(v.kind) || !EVENT_KINDS.includes(v.kind)) return null;
  return { ts: v.ts, bot: v.bot, kind: v.kind as EventKind, ...optionalTexts(v, ['file', 'summary', 'tool']) };
}

const kept = <T>(list: readonly unknown[], read: (v: unknown) => T | null): T[] => list.map(read).filter((e): e is T => e !== null);

// The log in text, or null when the text is not a log: not JSON, `v` other than 1, or `bots` or
// `events` not arrays.
export function parseActivityLog(source: string): ActivityLog | null {
  let v: unknown;
  try {
    v = JSON.parse(source);
  } catch {
    return null;
  }
  if (!isObject(v) || v.v !== 1 || !Array.isArray(v.bots) || !Array.isArray(v.events)) return null;
  return {
    updated: text(v.updated) ? v.updated : '',
    bots: kept(v.bots, botEntry),
    events: kept(v.events, eventEntry),
  };
}

// ISO 8601 date and time with a time zone (Z or an offset); seconds and their fraction optional.
const TIMESTAMP = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(:\d{2}(\.\d+)?)?(Z|[+-]\d{2}:\d{2})$/;

// Milliseconds since 1970, or null for a text that is not such a timestamp.
export function timestampMs(value: string): number | null {
  if (!TIMESTAMP.test(value)) return null;
  const ms = Date.parse(value);
  return Number.isFinite(ms) ? ms : null;
}

// An event's time when it can take part in anything: readable and not exactly the epoch.
export function eventTime(e: EventEntry): number | null {
  const ms = timestampMs(e.ts);
  return ms === null || ms === 0 ? null : ms;
}
