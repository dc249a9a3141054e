// The page's entry: load the core, make the store, wire the page's own commands, render.

import { createRoot } from 'react-dom/client';
import '../appearance/tokens.css';
import './app.css';
import { App } from './App';
import { loadCore } from './core';
import { EditorStore } from './store';
import { hostPresent } from './host_bridge';
import { installBrowserFileCommands } from '../host/workflows/browser_files';
import { hostSave, installHostFileCommands } from '../host/workflows/host_files';
import { installUpdateCheck } from '../host/workflows/update_flow';
import { followSystemTheme } from '../appearance/theme';
import { restoreWindow, trackWindow } from '../appearance/window_state';
import { installAppearanceCommands } from '../appearance/appearance_commands';
import { installProductCommands } from '../appearance/product_dialogs';
import { startAccount } from '../account/account_session';
import { installAccountCommand } from '../account/AccountDialog';
import { startAppsFolderMonitor } from '../apps_folder/start';

async function start() {
  const core = await loadCore();
  // Inside the desktop host files go through the host; in a plain browser through the browser's
  // picker and downloads.
  const inHost = hostPresent();
  const store = new EditorStore(core, { hostPresent: inHost });
  // The shared apps folder is reached only through the host.
  const appsFolder = inHost ? startAppsFolderMonitor(store) : null;
  if (appsFolder) installHostFileCommands(store, appsFolder);
  else installBrowserFileCommands(store);
  followSystemTheme({ hostPresent: inHost });
  // Recording starts before the restore is asked for: the host hears the listen first, so the
  // restore's own resize (to the window's minimum, say) is recorded too. The window then comes
  // back where it was.
  trackWindow();
  void restoreWindow();
  installAppearanceCommands(store);
  installProductCommands(store);
  // The account needs the host's listener and credential store; in a browser it stays inert.
  if (inHost) {
    installAccountCommand(store);
    startAccount();
  }
  // Once per start, inside the host only: the updater is the host's.
  if (inHost) installUpdateCheck(store, hostSave(store));
  createRoot(document.getElementById('root')!).render(<App store={store} appsFolder={appsFolder} />);
  (window as unknown as { tavrin: EditorStore }).tavrin = store; // for tests and the console
}

start().catch((e) => {
  document.body.textContent = `Tavrin could not start: ${e instanceof Error ? e.message : String(e)}`;
});
