// Names of documents as the file workflows show and suggest them.

export const DIAGRAM_EXTENSION = '.tavrin';

// The text after the last "/" or "\"; the whole path when that text is empty.
export function baseName(path: string): string {
  const rest = path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
  return rest === '' ? path : rest;
}

// The name a save offers: the file name when it already ends in ".tavrin" (letter case counts),
// else the name without its last extension and with ".tavrin" added: notes -> notes.tavrin,
// plan.json -> plan.tavrin, a.b.c -> a.b.tavrin.
export function suggestedSaveName(fileName: string): string {
  if (fileName.endsWith(DIAGRAM_EXTENSION)) return fileName;
  const dot = fileName.lastIndexOf('.');
  return (dot >= 0 ? fileName.slice(0, dot) : fileName) + DIAGRAM_EXTENSION;
}

// The name the unsaved-changes question asks about.
export function shownName(fileName: string): string {
  return baseName(fileName.trim()) || 'Untitled';
}
