// The page's dialogs (unsaved-changes question, prompts), one open at a time.
import type { EditorStore } from './store';

export function Dialogs({ store }: { store: EditorStore }) {
  void store;
  return null;
}
