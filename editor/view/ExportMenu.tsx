// Export and print in a plain browser, where there is no application menu to reach them from: a
// title-bar button opening a short list of the same commands, labelled by the command table.
// Inside the desktop program the File menu has them and this button is not shown.

import { useEffect, useRef, useState } from 'react';
import type { EditorStore } from '../../app/store';

const ENTRIES = ['file-export-png', 'file-export-svg', 'file-export-pdf', 'file-print'] as const;

export function ExportMenu({ store }: { store: EditorStore }) {
  const [open, setOpen] = useState(false);
  const ref = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    const key = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      e.preventDefault();
      setOpen(false);
    };
    const press = (e: PointerEvent) => {
      if (!ref.current?.contains(e.target as Node)) setOpen(false);
    };
    window.addEventListener('keydown', key, true);
    window.addEventListener('pointerdown', press, true);
    return () => {
      window.removeEventListener('keydown', key, true);
      window.removeEventListener('pointerdown', press, true);
    };
  }, [open]);

  return (
    <div className="export-menu" ref={ref}>
      <button type="button" className="ctl-btn" aria-haspopup="menu" aria-expanded={open} onClick={() => setOpen(!open)}>
        Export
      </button>
      {open && (
        <div className="context-menu export-menu-list" role="menu">
          {ENTRIES.map((id) => (
            <button
              key={id}
              type="button"
              role="menuitem"
              className="context-menu-item"
              onClick={() => {
                setOpen(false);
                store.runPageCommand(id);
              }}
            >
              {store.commandInfo(id)?.label ?? id}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
