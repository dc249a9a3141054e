// New from Template: the dialog, then the start-document step of the file workflows. The
// unsaved-changes question comes between them; when the user keeps the open document there, the
// templates dialog is shown again, so the choice is still open as it was.

import type { EditorStore } from '../app/store';
import { startFromTemplate } from '../host/workflows/new_document';
import { askTemplate } from './TemplatesDialog';

// `save` is what "Save" in the unsaved-changes question runs: the host's save or the browser's
// download.
export function installTemplateCommand(store: EditorStore, save: () => Promise<boolean>): void {
  const templates = store.core.templates();
  store.registerCommand('file-new-template', async () => {
    for (;;) {
      const chosen = await askTemplate(store, templates);
      if (chosen === null || (await startFromTemplate(store, save, chosen))) return;
    }
  });
}
