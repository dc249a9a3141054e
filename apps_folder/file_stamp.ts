// A file's stamp as the host's file_stat gives it: its size and modification time (milliseconds
// since 1970, with a fraction). A change of either is a new version of the file.

export interface FileStamp {
  readonly mtimeMs: number;
  readonly size: number;
}

// Two stamps of the same version: equal sizes and times less than 1 ms apart.
export const sameStamp = (a: FileStamp, b: FileStamp): boolean => a.size === b.size && Math.abs(a.mtimeMs - b.mtimeMs) < 1;
export const stampKey = (s: FileStamp): string => `${s.mtimeMs}:${s.size}`;
