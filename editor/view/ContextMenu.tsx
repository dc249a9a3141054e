// The right-click menu: entries and their enabled states from the core, placed by the core's
// rule once its size is known, closed by Escape, a press outside it or any scrolling.

import { useLayoutEffect, useRef, useState } from 'react';
import type { EditorStore } from '../../app/store';

export function ContextMenu({ store, at, onClose }: { store: EditorStore; at: { x: number; y: number }; onClose: () => void }) {
  const ref = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState(at);
  const entries = store.editor.contextMenu();

  useLayoutEffect(() => {
    const menu = ref.current!;
    setPlace(store.core.contextMenuPosition(at.x, at.y, menu.offsetWidth, menu.offsetHeight, window.innerWidth, window.innerHeight));
  }, [at.x, at.y]);

  useLayoutEffect(() => {
    const key = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      e.preventDefault();
      e.stopPropagation();
      onClose();
    };
    const press = (e: PointerEvent) => {
      if (!ref.current?.contains(e.target as Node)) onClose();
    };
    const scroll = () => onClose();
    window.addEventListener('keydown', key, true);
    window.addEventListener('pointerdown', press, true);
    window.addEventListener('wheel', scroll, true);
    window.addEventListener('scroll', scroll, true);
    return () => {
      window.removeEventListener('keydown', key, true);
      window.removeEventListener('pointerdown', press, true);
      window.removeEventListener('wheel', scroll, true);
      window.removeEventListener('scroll', scroll, true);
    };
  }, [onClose]);

  return (
    <div
      ref={ref}
      className="context-menu"
      role="menu"
      style={{ left: place.x, top: place.y }}
      onContextMenu={(e) => {
        e.preventDefault();
        e.stopPropagation();
      }}
    >
      {entries.map((e, i) =>
        e.id === '' ? (
          <div key={`sep-${i}`} className="context-menu-separator" role="separator" />
        ) : (
          <button
            key={e.id}
            type="button"
            role="menuitem"
            className="context-menu-item"
            disabled={!e.enabled}
            aria-disabled={!e.enabled}
            onClick={() => {
              store.contextMenuChoice(e.id);
              onClose();
            }}
          >
            <span>{e.label}</span>
            {e.hint && <span className="context-menu-hint">{e.hint}</span>}
          </button>
        ),
      )}
    </div>
  );
}
