// A one-line question in a modal dialog: a title, a labelled field holding a starting value, and
// Cancel and a confirm button. Enter or the confirm button answers with the typed text; Escape,
// Cancel or a press outside the dialog cancels. Keys pressed inside never reach the editor.

import { useId, useLayoutEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import './controls.css';
import './prompt.css';

export interface PromptProps {
  title: string;
  label: string;
  value: string;
  confirmLabel?: string;
  onConfirm: (text: string) => void;
  onCancel: () => void;
}

export function Prompt({ title, label, value, confirmLabel = 'OK', onConfirm, onCancel }: PromptProps) {
  const [text, setText] = useState(value);
  const field = useRef<HTMLInputElement>(null);
  const titleId = useId();
  const fieldId = useId();

  useLayoutEffect(() => {
    field.current?.focus();
    field.current?.select();
  }, []);

  return createPortal(
    <div
      className="prompt-backdrop"
      onPointerDown={(e) => {
        if (e.target === e.currentTarget) onCancel();
      }}
    >
      <form
        className="prompt"
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        onKeyDown={(e) => {
          // The editor's shortcuts listen on the window; nothing typed here is for them.
          e.stopPropagation();
          if (e.key === 'Escape') {
            e.preventDefault();
            onCancel();
          }
        }}
        onSubmit={(e) => {
          e.preventDefault();
          onConfirm(text);
        }}
      >
        <h2 id={titleId} className="prompt-title">
          {title}
        </h2>
        <label className="prompt-label" htmlFor={fieldId}>
          {label}
        </label>
        <input
          ref={field}
          id={fieldId}
          className="ctl-field"
          type="text"
          value={text}
          spellCheck={false}
          autoComplete="off"
          onChange={(e) => setText(e.target.value)}
        />
        <div className="prompt-buttons">
          <button type="button" className="ctl-btn" onClick={onCancel}>
            Cancel
          </button>
          <button type="submit" className="ctl-btn ctl-btn-primary">
            {confirmLabel}
          </button>
        </div>
      </form>
    </div>,
    document.body,
  );
}
