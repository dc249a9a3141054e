// The page's modal questions, one at a time. A workflow asks through dialogHost(store).ask(...)
// and awaits the answer; <Dialogs> shows the question over a dimmed backdrop. While it is shown
// the page behind it takes no input: no pointer reaches it, and no key reaches the editor's
// shortcuts. A newer question replaces the one shown; the older one is never answered, so its
// workflow simply stays where it was.

import { useEffect, useId, useLayoutEffect, useRef, useSyncExternalStore, type KeyboardEvent, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import type { EditorStore } from './store';
import './dialogs.css';

export interface DialogContent {
  // The heading; it also names the dialog unless label does.
  title: ReactNode;
  // The dialog's accessible name, for a heading that is not plain text.
  label?: string;
  // Above the heading (a kicker, an icon).
  before?: ReactNode;
  // Classes of the dialog box and of its backdrop layer (which sets its stacking).
  className?: string;
  layerClassName?: string;
  // A sentence under the heading; it describes the dialog.
  text?: string;
  // The rest: fields and the row of buttons (class "dialog-buttons"). The element marked
  // data-autofocus takes the focus when the dialog opens, else the first control does.
  body: ReactNode;
  // A press on the backdrop beside the dialog; without it the press does nothing.
  onBackdrop?: () => void;
  // Escape; without it Escape does nothing.
  onEscape?: () => void;
}

interface Shown {
  key: number;
  content: DialogContent;
}

export class DialogHost {
  private shown: Shown | null = null;
  private nextKey = 1;
  private version = 0;
  private listeners = new Set<() => void>();
  // Where the focus was before the first of a run of questions, to give it back afterwards.
  private focusBefore: Element | null = null;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };
  getVersion = (): number => this.version;

  get current(): Shown | null {
    return this.shown;
  }

  // Shows the content (replacing what is shown) and returns its key for close().
  open(content: DialogContent): number {
    if (!this.shown) this.focusBefore = document.activeElement;
    this.shown = { key: this.nextKey++, content };
    this.changed();
    return this.shown.key;
  }

  // Closes the dialog of that key; a key that was replaced meanwhile closes nothing.
  close(key: number): void {
    if (this.shown?.key !== key) return;
    this.shown = null;
    this.changed();
    const before = this.focusBefore;
    this.focusBefore = null;
    if (before instanceof HTMLElement && before.isConnected) before.focus();
  }

  // Shows a question whose controls call answer(value); the first answer closes it and settles
  // the promise. A question replaced by a newer one never settles.
  ask<T>(build: (answer: (value: T) => void) => DialogContent): Promise<T> {
    return new Promise<T>((resolve) => {
      let key = 0;
      let answered = false;
      key = this.open(
        build((value) => {
          if (answered || this.shown?.key !== key) return;
          answered = true;
          this.close(key);
          resolve(value);
        }),
      );
    });
  }

  private changed(): void {
    this.version++;
    for (const l of this.listeners) l();
  }
}

const hosts = new WeakMap<EditorStore, DialogHost>();

// The one dialog host of a store's window.
export function dialogHost(store: EditorStore): DialogHost {
  let host = hosts.get(store);
  if (!host) {
    host = new DialogHost();
    hosts.set(store, host);
  }
  return host;
}

const FOCUSABLE =
  'button:not(:disabled), input:not(:disabled), select:not(:disabled), textarea:not(:disabled), a[href], [tabindex]:not([tabindex="-1"])';

function focusables(box: HTMLElement): HTMLElement[] {
  return Array.from(box.querySelectorAll<HTMLElement>(FOCUSABLE));
}

function focusFirst(box: HTMLElement): void {
  (box.querySelector<HTMLElement>('[data-autofocus]') ?? focusables(box)[0] ?? box).focus();
}

const isTyping = (t: EventTarget | null) =>
  t instanceof HTMLElement && (t.isContentEditable || t instanceof HTMLInputElement || t instanceof HTMLTextAreaElement);

// What a text field does itself with Ctrl or Cmd held: select all, copy, cut, paste, undo, redo,
// and the moves and deletions by word (keys whose names are longer than one character).
const FIELD_EDITING_LETTERS = new Set(['a', 'c', 'v', 'x', 'z', 'y']);

// Inside the desktop host a key the page leaves alone goes on to the menu's accelerators, which
// would act on the document behind the question: Ctrl+D would duplicate, Backspace (the Delete
// item's key) would delete. So the dialog keeps every such key, except the ones a text field
// edits with.
function keptFromHostMenu(e: KeyboardEvent<HTMLDivElement>): boolean {
  const chord = e.ctrlKey || e.metaKey;
  if (!isTyping(e.target)) return chord || e.key === 'Backspace';
  return chord && e.key.length === 1 && !FIELD_EDITING_LETTERS.has(e.key.toLowerCase());
}

// In a browser: not the browser's save, open or print dialog over the question either.
function keptFromBrowser(e: KeyboardEvent<HTMLDivElement>): boolean {
  return (e.ctrlKey || e.metaKey) && !isTyping(e.target) && ['s', 'o', 'p'].includes(e.key.toLowerCase());
}

export function Dialogs({ store }: { store: EditorStore }) {
  const host = dialogHost(store);
  useSyncExternalStore(host.subscribe, host.getVersion);
  const shown = host.current;
  return shown ? <Modal key={shown.key} content={shown.content} inHost={store.hostPresent} /> : null;
}

// A dialog over a dimmed backdrop. Besides the one question of the dialog host, dialogs with flags
// of their own (tips, About) use it; several can be open at once.
export function Modal({ content, inHost }: { content: DialogContent; inHost: boolean }) {
  const layer = useRef<HTMLDivElement>(null);
  const box = useRef<HTMLDivElement>(null);
  const titleId = useId();
  const textId = useId();
  const latest = useRef(content);
  latest.current = content;

  useLayoutEffect(() => {
    if (box.current) focusFirst(box.current);
  }, []);

  // Keys whose target is outside the dialog (the focus left it, say to the page's body) never
  // reach the editor's shortcuts on the window: they are stopped on the way down and the focus
  // goes back into the dialog.
  useEffect(() => {
    const guard = (e: globalThis.KeyboardEvent) => {
      // A key in another open dialog (the tips above About) is that dialog's.
      if (layer.current?.contains(e.target as Node) || (e.target instanceof Element && e.target.closest('.dialog-layer'))) return;
      e.stopPropagation();
      e.preventDefault();
      // A dialog that closes on Escape does so wherever the focus is.
      const onEscape = latest.current.onEscape;
      if (e.key === 'Escape' && onEscape) onEscape();
      else if (box.current) focusFirst(box.current);
    };
    window.addEventListener('keydown', guard, true);
    return () => {
      window.removeEventListener('keydown', guard, true);
      // The focus was in this dialog and is now nowhere: give it to a dialog still open beneath.
      queueMicrotask(() => {
        if (document.activeElement && document.activeElement !== document.body) return;
        const beneath = Array.from(document.querySelectorAll<HTMLElement>('.dialog-layer > .dialog')).pop();
        if (beneath) focusFirst(beneath);
      });
    };
  }, []);

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    // The editor's shortcuts listen on the window; nothing pressed here is for them.
    e.stopPropagation();
    if (e.key === 'Escape') {
      e.preventDefault();
      content.onEscape?.();
    } else if (e.key === 'Tab' && box.current) {
      // The focus goes round inside the dialog.
      const list = focusables(box.current);
      if (list.length === 0) return;
      const i = list.indexOf(document.activeElement as HTMLElement);
      const next = e.shiftKey ? (i <= 0 ? list.length - 1 : i - 1) : i < 0 || i === list.length - 1 ? 0 : i + 1;
      e.preventDefault();
      list[next].focus();
    } else if (inHost ? keptFromHostMenu(e) : keptFromBrowser(e)) {
      e.preventDefault();
    }
  };

  return createPortal(
    <div
      ref={layer}
      className={content.layerClassName ? `dialog-layer ${content.layerClassName}` : 'dialog-layer'}
      onKeyDown={onKeyDown}
      onMouseDown={(e) => {
        // A press beside the dialog keeps the focus in it.
        if (e.target === e.currentTarget) e.preventDefault();
      }}
      onClick={(e) => {
        if (e.target === e.currentTarget) content.onBackdrop?.();
      }}
      onContextMenu={(e) => e.preventDefault()}
    >
      <div
        ref={box}
        className={content.className ? `dialog ${content.className}` : 'dialog'}
        role="dialog"
        aria-modal="true"
        aria-label={content.label}
        aria-labelledby={content.label === undefined ? titleId : undefined}
        aria-describedby={content.text !== undefined ? textId : undefined}
        tabIndex={-1}
      >
        {content.before}
        <h2 id={titleId} className="dialog-title">
          {content.title}
        </h2>
        {content.text !== undefined && (
          <p id={textId} className="dialog-text">
            {content.text}
          </p>
        )}
        {content.body}
      </div>
    </div>,
    document.body,
  );
}
