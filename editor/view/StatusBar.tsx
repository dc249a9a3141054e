// The status bar: the page tabs (with the rename prompt), the zoom control and the status line.

import { useLayoutEffect, useRef, useState, useSyncExternalStore } from 'react';
import type { EditorStore } from '../../app/store';
import { CommandButton } from './CommandButton';
import { Prompt } from './Prompt';
import './controls.css';
import './statusbar.css';

export function StatusBar({ store }: { store: EditorStore }) {
  useSyncExternalStore(store.subscribe, store.getVersion);
  // The page being renamed; one prompt at a time.
  const [renaming, setRenaming] = useState<{ id: string; name: string } | null>(null);
  const { pages, currentPageId } = store.panels;
  const zoom = store.snapshot.zoom;
  const tabRow = useRef<HTMLDivElement>(null);

  // Keep the current page's tab in view when the row scrolls.
  useLayoutEffect(() => {
    const row = tabRow.current;
    const tab = row?.querySelector<HTMLElement>('.page-tab.is-active');
    if (!row || !tab) return;
    const r = row.getBoundingClientRect();
    const t = tab.getBoundingClientRect();
    if (t.left < r.left) row.scrollLeft -= r.left - t.left;
    else if (t.right > r.right) row.scrollLeft += t.right - r.right;
  }, [currentPageId, pages.length]);

  return (
    <footer className="status-bar">
      <div className="page-tabs" ref={tabRow}>
        <div className="page-tab-list" role="tablist" aria-label="Pages">
          {pages.map((p) => {
            const current = p.id === currentPageId;
            return (
              <button
                key={p.id}
                type="button"
                role="tab"
                aria-selected={current}
                className={current ? 'page-tab is-active' : 'page-tab'}
                onClick={() => store.showPage(p.id)}
                onDoubleClick={() => setRenaming({ id: p.id, name: p.name })}
              >
                {p.name}
              </button>
            );
          })}
        </div>
        <CommandButton store={store} id="insert-page">
          + Page
        </CommandButton>
        {store.panels.canDeletePage && (
          <button type="button" className="ctl-btn ctl-btn-small" title="Delete this page" onClick={() => store.deletePage()}>
            Delete page
          </button>
        )}
      </div>

      <div className="zoom-control" role="group" aria-label="Zoom">
        <CommandButton store={store} id="view-zoom-out">
          −
        </CommandButton>
        <CommandButton store={store} id="view-zoom-0" className="zoom-level">
          {Math.round(zoom * 100)}%
        </CommandButton>
        <CommandButton store={store} id="view-zoom-in">
          +
        </CommandButton>
        <CommandButton store={store} id="view-zoom-fit">
          Fit
        </CommandButton>
      </div>

      <div className="status-line" role="status" title={store.status}>
        {store.status}
      </div>

      {renaming && (
        <Prompt
          title="Rename page"
          label="Page name"
          value={renaming.name}
          onConfirm={(text) => {
            setRenaming(null);
            store.renamePage(renaming.id, text);
          }}
          onCancel={() => setRenaming(null)}
        />
      )}
    </footer>
  );
}
