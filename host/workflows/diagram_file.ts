// A diagram as file bytes, the same wherever the bytes come from or go to (the browser's picker
// and downloads, or the desktop host's files): bytes in become the open document, the open
// document becomes the bytes of a .tavrin file, and a failure becomes one status line.

import type { EditorStore } from '../../app/store';
import { diagramArchive, documentEntry, isArchive } from './diagram_archive';

export const OPEN_FAILED = 'Could not open that file.';
export const SAVE_FAILED = 'Could not save the diagram.';

// The sentence a failure carries for the status line, if any. Only errors carry one: the host's
// failures arrive as plain strings (system wording about a path), which the user is spared in
// favour of the workflow's own sentence.
export function messageOf(error: unknown): string | undefined {
  if (error instanceof Error && error.message.trim() !== '') return error.message;
  return undefined;
}

const notBlank = (text: string | undefined): text is string => text !== undefined && text.trim() !== '';

// Puts a file's bytes in place as the open document under that name and path, and says so in the
// status line: "Opened " and the name, or why the bytes were refused. A refusal leaves the open
// document, its name, path and unsaved mark as they were. True when the document was opened.
export function openDiagramBytes(store: EditorStore, bytes: Uint8Array, fileName: string, filePath: string | null): boolean {
  let fromArchive = false;
  if (isArchive(bytes)) {
    const entry = documentEntry(bytes, store.core.readLimits());
    if (!entry.ok) {
      store.setStatus(notBlank(entry.message) ? entry.message : OPEN_FAILED);
      return false;
    }
    bytes = entry.bytes;
    fromArchive = true;
  }
  let opened: { ok: boolean; message?: string };
  try {
    opened = store.openBytes(bytes, fromArchive, fileName, filePath);
  } catch {
    opened = { ok: false }; // the core failed rather than refused: no message of its own
  }
  store.setStatus(opened.ok ? `Opened ${fileName}` : notBlank(opened.message) ? opened.message : OPEN_FAILED);
  return opened.ok;
}

// The bytes of the open document as a .tavrin file, stamped with the time of the save, and the
// revision of the document they hold (for markSaved once they are written).
export function diagramFileBytes(store: EditorStore): { bytes: Uint8Array; revision: number } {
  const revision = store.editor.documentRevision();
  return { bytes: diagramArchive(store.editor.saveJsonBytes(), new Date()), revision };
}
