// The page's export and print commands, the same with and without the desktop host: only where
// an exported file goes differs, and the caller says that.

import type { EditorStore } from '../app/store';
import { EXPORT_COMMANDS, exportPage, type SaveExport } from './page_export';
import { printPage } from './print_page';

export function installExportCommands(store: EditorStore, save: SaveExport): void {
  for (const [id, kind] of EXPORT_COMMANDS) store.registerCommand(id, () => exportPage(store, kind, save));
  store.registerCommand('file-print', () => printPage(store));
}
