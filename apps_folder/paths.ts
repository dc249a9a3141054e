// Paths as the host gives them, with "\" or "/" separators, and the search for the apps folder
// that holds a file. Pure text operations: nothing here touches the disk except through the
// `exists` question the caller passes in.

export const ACTIVITY_LOG_NAME = '.qv-apps-activity.json';
export const APPS_FOLDER_NAME = 'ZO Doza';
// The file's own folder and at most 7 above it.
const MAX_FOLDERS_SEARCHED = 8;

export const normalisePath = (path: string): string => path.replace(/\\/g, '/');

const withoutTrailingSlashes = (path: string): string => path.replace(/\/+$/, '');

// The folder holding path, or null at the top. A drive letter keeps its slash ("C:/").
export function parentOf(path: string): string | null {
  const p = withoutTrailingSlashes(normalisePath(path));
  const cut = p.lastIndexOf('/');
  if (cut < 0) return null;
  if (cut === 0) return '/';
  const rest = p.slice(0, cut);
  return /^[A-Za-z]:$/.test(rest) ? `${rest}/` : rest;
}

// Keeps the folder's own separator style: a folder written only with "\" gets "\".
export function joinPath(folder: string, name: string): string {
  const separator = folder.includes('\\') && !folder.includes('/') ? '\\' : '/';
  return folder.replace(/[\\/]+$/, '') + separator + name;
}

// The path below root with "/" separators, or null when path is not under root. The root is
// compared without regard to letter case; the rest keeps the path's own case.
export function relativeUnder(path: string, root: string): string | null {
  const p = normalisePath(path);
  const r = withoutTrailingSlashes(normalisePath(root));
  const head = `${r}/`;
  if (p.length <= head.length || p.slice(0, head.length).toLowerCase() !== head.toLowerCase()) return null;
  return p.slice(head.length);
}

export const lastName = (path: string): string => {
  const p = normalisePath(path);
  return p.slice(p.lastIndexOf('/') + 1);
};

// The apps folder of a file: the nearest folder (the file's own, then up to 7 above) that holds
// an activity log; failing that the nearest one named "ZO Doza" in any letter case; else null.
export async function findFileRoot(filePath: string, exists: (path: string) => Promise<boolean>): Promise<string | null> {
  let folder = parentOf(filePath);
  let candidate: string | null = null;
  for (let i = 0; i < MAX_FOLDERS_SEARCHED && folder !== null; i++) {
    if (await exists(joinPath(folder, ACTIVITY_LOG_NAME))) return folder;
    if (candidate === null && lastName(withoutTrailingSlashes(normalisePath(folder))).toLowerCase() === APPS_FOLDER_NAME.toLowerCase()) {
      candidate = folder;
    }
    folder = parentOf(folder);
  }
  return candidate;
}
