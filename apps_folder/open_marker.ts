// The open marker: one small file per open file in the apps folder's ".qv-apps-open" folder,
// which tells the bots that the file is open here, whether it has unsaved changes and whether
// the user asked them to hold off. We write and remove only our own marker and never read any.

import { joinPath } from './paths';

export const MARKERS_FOLDER = '.qv-apps-open';

export interface OpenMarker {
  readonly file: string; // relative to the apps folder, "/" separators, the path's own letter case
  readonly app: string;
  readonly ts: number;
  readonly dirty: boolean;
  readonly hold: boolean;
}

const hex = (bytes: ArrayBuffer): string => Array.from(new Uint8Array(bytes), (b) => b.toString(16).padStart(2, '0')).join('');

// The marker's file name: the SHA-1 of the lower-cased relative path's UTF-8 bytes, as 40
// lower-case hexadecimal digits, and ".json". Bots find the marker of a file by the same rule.
export async function markerName(relativePath: string): Promise<string> {
  const digest = await crypto.subtle.digest('SHA-1', new TextEncoder().encode(relativePath.toLowerCase()));
  return `${hex(digest)}.json`;
}

export async function markerPath(fileRoot: string, relativePath: string): Promise<string> {
  return joinPath(joinPath(fileRoot, MARKERS_FOLDER), await markerName(relativePath));
}

// The marker's JSON text, its fields always in this order.
export function markerText(m: OpenMarker): string {
  return JSON.stringify({ v: 1, file: m.file, app: m.app, ts: m.ts, dirty: m.dirty, hold: m.hold });
}
