// Starting a document: New and a template. The same inside the desktop host and in a plain
// browser, since neither touches a file.

import type { EditorStore } from '../../app/store';
import { confirmLeave } from './ConfirmLeave';

// Asks about the open document first; on yes `start` puts the new document in place, counted as
// unsaved, and the status line names it. `save` is what "Save" in the question runs. False when
// the user kept the open document (or the start did not happen).
async function startDocument(store: EditorStore, save: () => Promise<boolean>, start: () => boolean): Promise<boolean> {
  if (!(await confirmLeave(store, save))) return false;
  if (!start()) return false;
  store.setStatus(`Started ${store.snapshot.fileName}`);
  return true;
}

// An empty untitled document.
export async function newDocument(store: EditorStore, save: () => Promise<boolean>): Promise<void> {
  await startDocument(store, save, () => {
    store.newDocument();
    return true;
  });
}

// The template's document, named after the template.
export function startFromTemplate(store: EditorStore, save: () => Promise<boolean>, templateId: string): Promise<boolean> {
  return startDocument(store, save, () => store.startTemplate(templateId));
}
