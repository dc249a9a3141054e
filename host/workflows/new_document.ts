// New: the same inside the desktop host and in a plain browser, since it touches no file.

import type { EditorStore } from '../../app/store';
import { confirmLeave } from './ConfirmLeave';

// Asks about the open document first; on yes an empty untitled document takes its place, counted
// as unsaved. `save` is what "Save" in the question runs.
export async function newDocument(store: EditorStore, save: () => Promise<boolean>): Promise<void> {
  if (!(await confirmLeave(store, save))) return;
  store.newDocument();
  store.setStatus(`Started ${store.snapshot.fileName}`);
}
