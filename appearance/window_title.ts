// The window's title: the document's file name and the product, set again whenever the file
// name changes. (Before the editor starts, index.html's title is the product name alone.)
import type { EditorStore } from '../app/store';
import { PRODUCT_NAME } from './product';

export function windowTitle(fileName: string): string {
  return `${fileName.trim() || 'Untitled'} — ${PRODUCT_NAME}`;
}

// Returns the function that stops following.
export function followWindowTitle(store: EditorStore): () => void {
  let shown: string | null = null;
  const update = () => {
    const { fileName } = store.snapshot;
    if (fileName === shown) return;
    shown = fileName;
    document.title = windowTitle(fileName);
  };
  update();
  // The core's change reports carry no mark for a new file name, and the store re-renders only on
  // the marks it knows, so a rename that changes nothing else (markSaved of a clean document under
  // another name) reaches only the listeners that hear every report.
  const stops = [store.subscribe(update), store.onCanvasChange(update)];
  return () => {
    for (const stop of stops) stop();
  };
}
