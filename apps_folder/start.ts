// The monitor as the desktop page runs it: with the host's commands, the product's name and the
// main view's reload action, started at once. In a plain browser there is no host, and so no
// apps folder: nothing is started there.

import type { EditorStore } from '../app/store';
import { PRODUCT_NAME } from '../appearance/product';
import { reloadOpenFile } from '../host/workflows/reload_file';
import { hostAppsCommands } from './apps_host';
import { AppsFolderMonitor } from './monitor';

export function startAppsFolderMonitor(store: EditorStore): AppsFolderMonitor {
  const monitor: AppsFolderMonitor = new AppsFolderMonitor(store, {
    appName: PRODUCT_NAME,
    host: hostAppsCommands,
    reload: () => reloadOpenFile(store, (path) => monitor.synced(path)),
  });
  monitor.start();
  return monitor;
}
