// The View menu's appearance and palette rows, answered by the page: one handler per row of the
// command table, so an id made of "view-palette-" and an unknown word reaches no handler at all.

import type { EditorStore } from '../app/store';
import { APPEARANCES, PALETTES, setAppearance, setPalette } from './theme';

export function installAppearanceCommands(store: EditorStore): void {
  for (const appearance of APPEARANCES) store.registerCommand(`view-appearance-${appearance}`, () => setAppearance(appearance));
  for (const { id } of PALETTES) store.registerCommand(`view-palette-${id}`, () => setPalette(id));
}
