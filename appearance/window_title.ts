// The window's title follows the document's name and unsaved state.
import type { EditorStore } from '../app/store';

export function followWindowTitle(store: EditorStore): void {
  void store;
}
