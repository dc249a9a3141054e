// The Open Recent dialog: the recent files as they stand, newest first, one button each (the
// file's name, then its path in a muted style), and Close. It asks through the page's one
// dialog host, so it replaces any question shown and is replaced by a newer one.

import type { EditorStore } from '../../app/store';
import { dialogHost } from '../../app/Dialogs';
import type { RecentFile } from './recent_files';
import '../../editor/view/controls.css';
import './open_recent.css';

// The chosen entry's path, or null when the dialog was dismissed with Close or a press on the
// backdrop. Escape does not dismiss it.
export function askRecentFile(store: EditorStore, files: readonly RecentFile[]): Promise<string | null> {
  return dialogHost(store).ask<string | null>((answer) => ({
    title: 'Open Recent',
    text: files.length === 0 ? 'No recent files yet.' : undefined,
    onBackdrop: () => answer(null),
    body: (
      <>
        {files.length > 0 && (
          <ul className="recent-list">
            {files.map((file) => (
              <li key={file.path}>
                <button type="button" className="recent-entry" onClick={() => answer(file.path)}>
                  <span className="recent-entry-name">{file.name}</span>
                  <span className="recent-entry-path">{file.path}</span>
                </button>
              </li>
            ))}
          </ul>
        )}
        <div className="dialog-buttons">
          <button type="button" className="ctl-btn" onClick={() => answer(null)}>
            Close
          </button>
        </div>
      </>
    ),
  }));
}
