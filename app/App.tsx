// The editor's window, top to bottom: title bar, banner slot, toolbar, workspace (stencil
// column, canvas stage, sidebar), status bar.

import { useEffect } from 'react';
import type { EditorStore } from './store';
import { Canvas } from '../editor/view/Canvas';
import { TitleBar } from '../editor/view/TitleBar';
import { Toolbar } from '../editor/view/Toolbar';
import { Sidebar } from '../editor/view/Sidebar';
import { StatusBar } from '../editor/view/StatusBar';
import { Dialogs } from './Dialogs';
import { StencilPalette } from '../templates/StencilPalette';
import { followWindowTitle } from '../appearance/window_title';
import { ProductDialogs } from '../appearance/ProductDialogs';
import { productDialogs } from '../appearance/product_dialogs';
import { UpdateDialog } from '../host/workflows/UpdateDialog';
import type { AppsFolderMonitor } from '../apps_folder/monitor';
import { BotBanner } from '../apps_folder/BotBanner';
import { BotIndicator } from '../apps_folder/BotIndicator';

// Input elements that take no typing: a key pressed while one has the focus is the editor's.
// (The hidden file picker keeps the focus after a pick; Ctrl+O must still work then.)
const NOT_TYPED_INTO = new Set(['button', 'checkbox', 'radio', 'range', 'color', 'submit', 'reset', 'file', 'hidden', 'image']);

// Keys typed into these never run a shortcut.
export function isTextField(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return (
    target.isContentEditable ||
    target instanceof HTMLTextAreaElement ||
    (target instanceof HTMLInputElement && !NOT_TYPED_INTO.has(target.type))
  );
}

export function App({ store, appsFolder = null }: { store: EditorStore; appsFolder?: AppsFolderMonitor | null }) {
  useEffect(() => {
    const down = (e: KeyboardEvent) => {
      const r = store.keyDown(
        {
          key: e.key,
          code: e.code,
          ctrl: e.ctrlKey,
          meta: e.metaKey,
          shift: e.shiftKey,
          alt: e.altKey,
          targetIsTextField: isTextField(e.target),
        },
        e.repeat,
      );
      if (r.suppressDefault) e.preventDefault();
    };
    const up = (e: KeyboardEvent) => store.keyUp(e.key);
    window.addEventListener('keydown', down);
    window.addEventListener('keyup', up);
    return () => {
      window.removeEventListener('keydown', down);
      window.removeEventListener('keyup', up);
    };
  }, [store]);

  // The window takes the document's title once the keys above are listened to: a title that
  // names the document means the editor is ready for them.
  useEffect(() => followWindowTitle(store), [store]);

  return (
    <div className="app">
      <TitleBar
        store={store}
        onAbout={() => productDialogs(store).openAbout()}
        botIndicator={appsFolder && <BotIndicator monitor={appsFolder} />}
      />
      <div className="banner-slot">{appsFolder && <BotBanner monitor={appsFolder} />}</div>
      <Toolbar store={store} />
      <div className="workspace">
        <StencilPalette store={store} />
        <Canvas store={store} />
        <Sidebar store={store} />
      </div>
      <StatusBar store={store} />
      <ProductDialogs store={store} />
      <UpdateDialog store={store} />
      <Dialogs store={store} />
    </div>
  );
}
