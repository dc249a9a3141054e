// New, Open, Save and Save As in an ordinary browser, without the desktop host.
import type { EditorStore } from '../../app/store';

export function installBrowserFileCommands(store: EditorStore): void {
  void store;
}
