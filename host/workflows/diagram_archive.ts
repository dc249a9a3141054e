// The .tavrin archive on the page's side, with fflate: writing the two entries of a save, and
// finding the document.json of a file that is an archive. The document's JSON text itself, and
// every rule about what it may hold, come from the core.

import { strToU8, unzipSync, zipSync } from 'fflate';

export const DIAGRAM_MEDIA_TYPE = 'application/vnd.tavrin.diagram';
const DOCUMENT_ENTRY = 'document.json';
const MIMETYPE_ENTRY = 'mimetype';
const DEFLATE_LEVEL = 6;

import type { ReadLimits } from '../../app/core';

// At least four bytes starting with "PK": read as an archive, whatever the file is called.
export function isArchive(bytes: Uint8Array): boolean {
  return bytes.length >= 4 && bytes[0] === 0x50 && bytes[1] === 0x4b;
}

// The MS-DOS time and date fields of a ZIP entry for the UTC wall-clock time of `at` (years
// before 1980 are written as 1980).
export function dosTimeUtc(at: Date): { time: number; date: number } {
  const year = Math.max(0, at.getUTCFullYear() - 1980);
  return {
    time: (at.getUTCHours() << 11) | (at.getUTCMinutes() << 5) | (at.getUTCSeconds() >> 1),
    date: ((year << 9) | ((at.getUTCMonth() + 1) << 5) | at.getUTCDate()) & 0xffff,
  };
}

// The bytes of a .tavrin file: document.json (the core's text for saving) then mimetype, both
// deflated at level 6, both dated `savedAt` in UTC.
export function diagramArchive(documentJson: Uint8Array, savedAt: Date): Uint8Array {
  // fflate writes the entry times from the local clock (and refuses years outside 1980-2099), so
  // it gets any time in its range and the UTC fields are written afterwards. Converting the time
  // beforehand instead would go wrong when the UTC wall-clock time falls into an hour the local
  // clock skips.
  const entry = { level: DEFLATE_LEVEL, mtime: new Date(2000, 0, 1) } as const;
  const bytes = zipSync({
    [DOCUMENT_ENTRY]: [documentJson, entry],
    [MIMETYPE_ENTRY]: [strToU8(DIAGRAM_MEDIA_TYPE), entry],
  });
  stampEntryTimes(bytes, dosTimeUtc(savedAt));
  return bytes;
}

const u16 = (b: Uint8Array, at: number) => b[at] | (b[at + 1] << 8);
const u32 = (b: Uint8Array, at: number) => (u16(b, at) | (u16(b, at + 2) << 16)) >>> 0;
const put16 = (b: Uint8Array, at: number, v: number) => {
  b[at] = v & 0xff;
  b[at + 1] = (v >> 8) & 0xff;
};

// Writes the time into every entry's local and central header. The archive has no comment, so
// its end record is the last 22 bytes.
function stampEntryTimes(bytes: Uint8Array, { time, date }: { time: number; date: number }): void {
  const end = bytes.length - 22;
  if (end < 0 || u32(bytes, end) !== 0x06054b50) throw new Error('The archive written has an unexpected layout.');
  let at = u32(bytes, end + 16);
  for (let i = u16(bytes, end + 10); i > 0; i--) {
    const local = u32(bytes, at + 42);
    if (at + 46 > end || u32(bytes, at) !== 0x02014b50 || u32(bytes, local) !== 0x04034b50)
      throw new Error('The archive written has an unexpected layout.');
    put16(bytes, at + 12, time);
    put16(bytes, at + 14, date);
    put16(bytes, local + 10, time);
    put16(bytes, local + 12, date);
    at += 46 + u16(bytes, at + 28) + u16(bytes, at + 30) + u16(bytes, at + 32);
  }
}

// CRC-32 of the ZIP format (reflected polynomial 0xEDB88320), by a table of the 256 byte values.
const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

export function crc32(bytes: Uint8Array): number {
  let c = 0xffffffff;
  for (let i = 0; i < bytes.length; i++) c = CRC_TABLE[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// The CRC-32 that the archive's central directory records for its first entry named `name`, or
// null when there is none. The directory is found as fflate finds it (the last end record within
// reach of the end, a ZIP64 end record when the locator points to one), so both name the same
// entry; fflate itself never compares the CRC.
function recordedCrc(b: Uint8Array, name: string): number | null {
  let end = b.length - 22;
  while (end >= 0 && u32(b, end) !== 0x06054b50) {
    if (end === 0 || b.length - end > 65558) return null;
    end--;
  }
  if (end < 0) return null;
  const u64 = (at: number) => u32(b, at) + u32(b, at + 4) * 0x100000000;
  let count = u16(b, end + 8);
  let at = u32(b, end + 16);
  if (end >= 20 && u32(b, end - 20) === 0x07064b50) {
    const zip64End = u64(end - 12);
    if (u32(b, zip64End) === 0x06064b50) {
      count = u32(b, zip64End + 32);
      at = u64(zip64End + 48);
    }
  }
  const wanted = strToU8(name);
  for (; count > 0 && at + 46 <= b.length && u32(b, at) === 0x02014b50; count--) {
    const nameLength = u16(b, at + 28);
    const entryName = b.subarray(at + 46, at + 46 + nameLength);
    if (entryName.length === wanted.length && entryName.every((v, i) => v === wanted[i])) return u32(b, at + 16);
    at += 46 + nameLength + u16(b, at + 30) + u16(b, at + 32);
  }
  return null;
}

export type EntryRead = { ok: true; bytes: Uint8Array } | { ok: false; message: string };

// The bytes of the entry named exactly document.json at the archive's root (the first such entry
// in the archive's directory); an archive the ZIP library cannot read fails with its own message,
// and an entry whose bytes do not match the CRC-32 the directory records (a damaged file, whose
// inflated text may still parse) is refused as not a diagram, as the native reader refuses it.
// limits come from the core (core.readLimits()): the page stops inflating at the size the core
// would refuse anyway, so that a small archive cannot unpack into gigabytes first.
export function documentEntry(archive: Uint8Array, limits: ReadLimits): EntryRead {
  let found = false;
  let tooLarge = false;
  let files: Record<string, Uint8Array>;
  try {
    files = unzipSync(archive, {
      filter: (file) => {
        if (found || file.name !== DOCUMENT_ENTRY) return false;
        found = true;
        // The declared size: fflate inflates into a buffer of exactly that size and no further.
        tooLarge = file.originalSize > limits.maxDocumentTextBytes;
        return !tooLarge;
      },
    });
  } catch (e) {
    return { ok: false, message: e instanceof Error ? e.message : String(e) };
  }
  if (tooLarge) return { ok: false, message: limits.tooLarge };
  const entry = files[DOCUMENT_ENTRY];
  if (!entry || crc32(entry) !== recordedCrc(archive, DOCUMENT_ENTRY)) return { ok: false, message: limits.notADiagram };
  return { ok: true, bytes: entry };
}
