// The editor's preferences on this computer: text values by key in the web view's local storage.
// The host keeps none of them. Every access is guarded: where storage is missing (a plain file
// page, a locked-down profile), refuses access, or is full, a read gives the key's default and a
// write is dropped, so a broken store never stops the editor, it only makes it forget.
//
// Two runs of the program share the store; each reads at its own start, and the last writer of a
// key wins. Nothing is migrated between versions and unknown keys are left alone.

// Every key the editor uses, with the form its value takes in the store. The forms differ on
// purpose: the bare words and flags are what the boot script and other programs of the family read.
export const PREF_KEYS = {
  // bare word: light, dark or system; default system; synced through the account
  appearance: 'tavrin.appearance',
  // bare palette id; default quorrel; synced through the account
  palette: 'tavrin.palette',
  // JSON number; default 1
  zoom: 'tavrin.zoom',
  // JSON object {width, height, x, y} in logical pixels; no default
  window: 'tavrin.window',
  // "1" once the tips have been seen; absent before
  tipsSeen: 'tavrin.tips.seen',
  // milliseconds since 1970 as decimal text; the current time, stored at first start
  botsSeenAt: 'qv.bots.seenAt',
  // "1" (on) or "0" (off); default off
  botsHold: 'qv.bots.hold',
  // JSON object {localChangedAt, lastSync} in milliseconds; both 0 by default
  accountSync: 'corvane.account.tavrin-app',
} as const;

export type PrefKey = (typeof PREF_KEYS)[keyof typeof PREF_KEYS];

// What a read found: the stored text (null when the key is absent), or that the store could not
// be read at all. The tips need the difference: unreadable storage must not show them every start.
export type StoredText = { readable: true; text: string | null } | { readable: false };

// Reaching localStorage itself throws where storage is switched off, so even the lookup is guarded.
function store(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

export function readStoredText(key: string): StoredText {
  const s = store();
  if (!s) return { readable: false };
  try {
    return { readable: true, text: s.getItem(key) };
  } catch {
    return { readable: false };
  }
}

// The stored text, or null when the key is absent or the store cannot be read.
export function readText(key: string): string | null {
  const read = readStoredText(key);
  return read.readable ? read.text : null;
}

// Stores the text as it is; a missing, refusing or full store drops it.
export function writeText(key: string, text: string): void {
  try {
    store()?.setItem(key, text);
  } catch {
    // not remembered; the value still holds until the program ends
  }
}

export function removePref(key: string): void {
  try {
    store()?.removeItem(key);
  } catch {
    // nothing to do: the key stays as it was
  }
}

// The stored text parsed as JSON; the fallback when the key is absent, the text is empty, it is not
// JSON, or the store fails. The value is not checked further: each caller checks its own shape.
export function readPref(key: string, fallback: unknown): unknown {
  const text = readText(key);
  if (text === null || text === '') return fallback;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return fallback;
  }
}

// Stores the value as JSON text. A value that has no JSON text (undefined, a function) is not
// stored, so the key never holds something readPref would refuse.
export function writePref(key: string, value: unknown): void {
  let text: string | undefined;
  try {
    text = JSON.stringify(value);
  } catch {
    return; // a cycle or a BigInt: nothing that could be read back
  }
  if (typeof text === 'string') writeText(key, text);
}

// The zoom: a finite number as it is, an object's numeric zoom field, else the fallback. Not
// clamped: the editor clamps whatever it is given.
export function readZoom(key: string = PREF_KEYS.zoom, fallback = 1): number {
  const value = readPref(key, fallback);
  if (typeof value === 'number' && Number.isFinite(value)) return value;
  if (value !== null && typeof value === 'object' && typeof (value as { zoom?: unknown }).zoom === 'number') {
    const zoom = (value as { zoom: number }).zoom;
    if (Number.isFinite(zoom)) return zoom;
  }
  return fallback;
}

export function writeZoom(zoom: number, key: string = PREF_KEYS.zoom): void {
  if (Number.isFinite(zoom)) writePref(key, zoom);
}

// A bare word compared exactly with the valid ones; anything else (absent, unreadable, another
// word, another case) gives the fallback.
export function readWord<W extends string>(key: string, valid: readonly W[], fallback: W): W {
  const text = readText(key);
  return text !== null && (valid as readonly string[]).includes(text) ? (text as W) : fallback;
}

// An on/off flag stored as "1" or "0"; only exactly "1" is on.
export function readFlag(key: string): boolean {
  return readText(key) === '1';
}

export function writeFlag(key: string, on: boolean): void {
  writeText(key, on ? '1' : '0');
}

// A time stored as milliseconds since 1970 in decimal text. A missing, malformed or zero value
// (no moment anything could have been seen at) is replaced by now, which is stored and returned.
export function readTimeOrStoreNow(key: string, now: number = Date.now()): number {
  const text = readText(key);
  if (text !== null && /^\d+$/.test(text)) {
    const ms = Number(text);
    if (Number.isSafeInteger(ms) && ms > 0) return ms;
  }
  writeTime(key, now);
  return now;
}

export function writeTime(key: string, ms: number): void {
  if (Number.isFinite(ms)) writeText(key, String(Math.trunc(ms)));
}

// The account's sync bookkeeping; a missing or unreadable record, or a missing field, reads as 0.
export interface SyncMeta {
  readonly localChangedAt: number;
  readonly lastSync: number;
}

export function readSyncMeta(key: string = PREF_KEYS.accountSync): SyncMeta {
  const value = readPref(key, null);
  const field = (name: keyof SyncMeta): number => {
    const v = value !== null && typeof value === 'object' ? (value as Record<string, unknown>)[name] : undefined;
    return typeof v === 'number' && Number.isFinite(v) ? v : 0;
  };
  return { localChangedAt: field('localChangedAt'), lastSync: field('lastSync') };
}

export function writeSyncMeta(meta: SyncMeta, key: string = PREF_KEYS.accountSync): void {
  writePref(key, { localChangedAt: meta.localChangedAt, lastSync: meta.lastSync });
}
