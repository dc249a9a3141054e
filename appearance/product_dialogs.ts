// Whether the tips and the About dialog are open. They are two independent flags, not questions of
// the one-at-a-time dialog host: both can be open at once (the tips then lie above About), and a
// question a workflow asks meanwhile does not close them.

import type { EditorStore } from '../app/store';
import { tipsNotSeen } from './tips';

export class ProductDialogs {
  tipsOpen = false;
  aboutOpen = false;
  // Bumped on every opening, so a tips dialog opened again starts at its first tip.
  tipsRun = 0;
  private version = 0;
  private listeners = new Set<() => void>();

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };
  getVersion = (): number => this.version;

  openTips(): void {
    this.tipsOpen = true;
    this.tipsRun++;
    this.changed();
  }
  closeTips(): void {
    if (!this.tipsOpen) return;
    this.tipsOpen = false;
    this.changed();
  }
  openAbout(): void {
    if (this.aboutOpen) return;
    this.aboutOpen = true;
    this.changed();
  }
  closeAbout(): void {
    if (!this.aboutOpen) return;
    this.aboutOpen = false;
    this.changed();
  }

  private changed(): void {
    this.version++;
    for (const l of this.listeners) l();
  }
}

const all = new WeakMap<EditorStore, ProductDialogs>();

// The one pair of flags of a store's window.
export function productDialogs(store: EditorStore): ProductDialogs {
  let dialogs = all.get(store);
  if (!dialogs) {
    dialogs = new ProductDialogs();
    all.set(store, dialogs);
  }
  return dialogs;
}

// Help > Show Tips and Help > About answer here; the tips open at start until they were seen.
export function installProductCommands(store: EditorStore): void {
  const dialogs = productDialogs(store);
  store.registerCommand('help-tips', () => dialogs.openTips());
  store.registerCommand('help-about', () => dialogs.openAbout());
  if (tipsNotSeen()) dialogs.openTips();
}
