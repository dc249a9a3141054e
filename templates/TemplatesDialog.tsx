// The templates dialog: one button per template (its name in bold, its description below) and
// Cancel. It asks through the page's one dialog host, like every other question of the page.

import type { EditorStore } from '../app/store';
import { dialogHost } from '../app/Dialogs';
import type { TemplateInfo } from '../app/core';
import '../editor/view/controls.css';
import './templates_dialog.css';

// The chosen template's id, or null when the dialog was dismissed with Cancel or a press on the
// backdrop.
export function askTemplate(store: EditorStore, templates: readonly TemplateInfo[]): Promise<string | null> {
  return dialogHost(store).ask<string | null>((answer) => ({
    title: 'New from template',
    onBackdrop: () => answer(null),
    body: (
      <>
        <ul className="template-list">
          {templates.map((t) => (
            <li key={t.id}>
              <button type="button" className="template-entry" onClick={() => answer(t.id)}>
                <span className="template-entry-name">{t.name}</span>
                <span className="template-entry-description">{t.description}</span>
              </button>
            </li>
          ))}
        </ul>
        <div className="dialog-buttons">
          <button type="button" className="ctl-btn" onClick={() => answer(null)}>
            Cancel
          </button>
        </div>
      </>
    ),
  }));
}
