// The host commands the apps folder uses, each with its failure swallowed: a failed stat or read
// is nothing, a failed list is empty, and failed writes and removals are simply not done.
// Outside the host every call fails, so everything here counts as nothing there.

import { invoke } from '../app/host_bridge';
import type { FileStamp } from './file_stamp';

export interface AppsHost {
  stat(path: string): Promise<FileStamp | null>;
  readText(path: string): Promise<string | null>;
  writeText(path: string, text: string): Promise<void>;
  remove(path: string): Promise<void>;
  defaultRoots(): Promise<string[]>;
}

function stampOf(reply: unknown): FileStamp | null {
  if (reply === null || typeof reply !== 'object') return null;
  const { mtime_ms, size } = reply as { mtime_ms?: unknown; size?: unknown };
  if (typeof mtime_ms !== 'number' || !Number.isFinite(mtime_ms) || typeof size !== 'number' || !Number.isFinite(size)) return null;
  return { mtimeMs: mtime_ms, size };
}

function textOf(reply: unknown): string | null {
  if (!Array.isArray(reply) || !reply.every((b) => Number.isInteger(b) && b >= 0 && b <= 255)) return null;
  return new TextDecoder().decode(Uint8Array.from(reply as number[]));
}

const orNull = async <T>(call: () => Promise<T>): Promise<T | null> => {
  try {
    return await call();
  } catch {
    return null;
  }
};

export const hostAppsCommands: AppsHost = {
  stat: (path) => orNull(async () => stampOf(await invoke('file_stat', { path }))),
  readText: (path) => orNull(async () => textOf(await invoke('read_file_if_exists', { path }))),
  writeText: async (path, text) => {
    await orNull(() => invoke('write_file_bytes', { path, contents: Array.from(new TextEncoder().encode(text)) }));
  },
  remove: async (path) => {
    await orNull(() => invoke('remove_file_quiet', { path }));
  },
  defaultRoots: async () => {
    const list = await orNull(() => invoke<unknown>('qv_apps_default_roots'));
    return Array.isArray(list) ? list.filter((p): p is string => typeof p === 'string' && p !== '') : [];
  },
};
