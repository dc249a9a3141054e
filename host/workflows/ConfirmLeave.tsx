// The unsaved-changes question, asked before the open document is replaced or left.

import type { EditorStore } from '../../app/store';
import { dialogHost } from '../../app/Dialogs';
import { shownName } from './file_names';
import '../../editor/view/controls.css';

export type LeaveAnswer = 'save' | 'dont-save' | 'cancel';

// Asks about the open document: "Save" (focused), "Don't Save" or "Cancel". There is no close
// box, and neither Escape nor a press beside the dialog answers it.
export function askUnsavedChanges(store: EditorStore): Promise<LeaveAnswer> {
  const name = shownName(store.snapshot.fileName);
  return dialogHost(store).ask<LeaveAnswer>((answer) => ({
    title: 'Unsaved changes',
    text: `Do you want to save changes to ${name}?`,
    body: (
      <div className="dialog-buttons">
        <button type="button" className="ctl-btn ctl-btn-primary" data-autofocus onClick={() => answer('save')}>
          Save
        </button>
        <button type="button" className="ctl-btn" onClick={() => answer('dont-save')}>
          Don't Save
        </button>
        <button type="button" className="ctl-btn" onClick={() => answer('cancel')}>
          Cancel
        </button>
      </div>
    ),
  }));
}

// Whether the open document may be replaced or left: yes at once when it has no unsaved changes;
// otherwise the user's answer, where "Save" runs `save` (a plain save, not save-as) and is a yes
// only when that save succeeded.
export async function confirmLeave(store: EditorStore, save: () => Promise<boolean>): Promise<boolean> {
  if (!store.snapshot.dirty) return true;
  switch (await askUnsavedChanges(store)) {
    case 'cancel':
      return false;
    case 'dont-save':
      return true;
    case 'save':
      return save();
  }
}
