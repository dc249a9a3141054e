// The text field laid over a shape while its text is typed in place. Every change goes to the
// core at once (an unrecorded commit); leaving the field ends the edit as one undo step.

import { useEffect, useRef, useSyncExternalStore } from 'react';
import type { EditorStore } from '../../app/store';

const MIN_WIDTH = 80;
const MIN_HEIGHT = 32;

export function InPlaceEditor({ store }: { store: EditorStore }) {
  useSyncExternalStore(store.subscribe, store.getVersion);
  const ref = useRef<HTMLTextAreaElement>(null);
  const state = store.snapshot;
  const shape = state.editingId ? store.editor.editingShape() : null;

  // Focus with the text selected, so typing replaces a new shape's default text at once.
  useEffect(() => {
    if (!shape) return;
    ref.current?.focus();
    ref.current?.select();
  }, [shape?.id]);

  if (!shape) return null;
  const { zoom, pan } = state;
  return (
    <textarea
      ref={ref}
      className="in-place-editor"
      aria-label="Shape text"
      value={shape.text}
      spellCheck={false}
      style={{
        left: shape.x * zoom + pan.x,
        top: shape.y * zoom + pan.y,
        width: Math.max(MIN_WIDTH, shape.w * zoom),
        height: Math.max(MIN_HEIGHT, shape.h * zoom),
        fontSize: shape.fontSize * zoom,
        fontFamily: shape.fontFamily,
        color: shape.color,
        textAlign: shape.align as 'left' | 'center' | 'right',
      }}
      onChange={(e) => store.editText(e.target.value)}
      onBlur={() => store.endEditing()}
      onKeyDown={(e) => {
        if (e.key === 'Escape') store.endEditing();
      }}
      onPointerDown={(e) => e.stopPropagation()}
    />
  );
}
