// The update offer and its install steps, in the page. The host's updater checks once per start;
// an offer shows the update dialog until "Later" or a restart. "Install update" downloads and
// verifies the program file, then asks the unsaved-changes question, and only on a yes installs
// it and restarts: a "Cancel" installs nothing and leaves the offer open. Any failure ends in the
// dialog's error line, with both buttons back.

import type { EditorStore } from '../../app/store';
import { invoke, listen } from '../../app/host_bridge';
import { errorText } from '../../appearance/error_text';
import { confirmLeave } from './ConfirmLeave';

export interface UpdateOffer {
  version: string;
  notes: string;
}

export type UpdateProgress = 'Downloading…' | 'Installing…' | 'Restarting…';

export interface UpdateDialogState {
  offer: UpdateOffer | null;
  busy: boolean;
  progress: UpdateProgress | null;
  error: string | null;
}

// The host's updater, as the flow uses it.
export interface UpdaterHost {
  check(): Promise<unknown>;
  // Resolves once the download is verified; onProgress hears "Started", "Progress", "Finished".
  download(onProgress: (event: unknown) => void): Promise<void>;
  install(): Promise<void>;
  restart(): Promise<void>;
}

export const hostUpdater: UpdaterHost = {
  check: () => invoke('update_check'),
  async download(onProgress) {
    const stop = listen('update-progress', onProgress);
    try {
      await invoke('update_download');
    } finally {
      stop();
    }
  },
  install: async () => void (await invoke('update_install')),
  restart: async () => void (await invoke('update_restart')),
};

// An offer as the host sends it; anything else is no offer.
function offerOf(reply: unknown): UpdateOffer | null {
  if (reply === null || typeof reply !== 'object') return null;
  const { version, notes } = reply as Record<string, unknown>;
  if (typeof version !== 'string' || version === '') return null;
  return { version, notes: typeof notes === 'string' ? notes : '' };
}

const CLOSED: UpdateDialogState = { offer: null, busy: false, progress: null, error: null };

export class UpdateFlow {
  private value: UpdateDialogState = CLOSED;
  private listeners = new Set<() => void>();

  constructor(
    private readonly store: EditorStore,
    private readonly updater: UpdaterHost,
    private readonly save: () => Promise<boolean>,
  ) {}

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };
  getState = (): UpdateDialogState => this.value;

  // Once per start. Every failure of the check is silent: no dialog, no message.
  async check(): Promise<void> {
    let reply: unknown;
    try {
      reply = await this.updater.check();
    } catch {
      return;
    }
    const offer = offerOf(reply);
    if (offer) this.set({ ...CLOSED, offer });
  }

  // Drops the offer until the next start.
  later(): void {
    if (!this.value.busy) this.set(CLOSED);
  }

  async install(): Promise<void> {
    if (!this.value.offer || this.value.busy) return;
    this.set({ ...this.value, busy: true, error: null, progress: null });
    try {
      await this.updater.download((event) => {
        if (event === 'Started' || event === 'Progress') this.setProgress('Downloading…');
        else if (event === 'Finished') this.setProgress('Installing…');
      });
      this.setProgress('Installing…');
      // Asked once the update is known to be genuine and before anything replaces the program
      // or ends it, so unsaved work is never lost to an update.
      if (!(await confirmLeave(this.store, this.save))) {
        this.set({ ...this.value, busy: false, progress: null });
        return;
      }
      await this.updater.install();
      this.setProgress('Restarting…');
      await this.updater.restart();
    } catch (failure) {
      console.error('Update install failed:', failure);
      this.set({ ...this.value, busy: false, progress: null, error: errorText(failure) });
    }
  }

  private setProgress(progress: UpdateProgress): void {
    if (this.value.busy && this.value.progress !== progress) this.set({ ...this.value, progress });
  }

  private set(next: UpdateDialogState): void {
    this.value = next;
    for (const l of this.listeners) l();
  }
}

const flows = new WeakMap<EditorStore, UpdateFlow>();

// The store's update flow, once installUpdateCheck made one.
export function updateFlow(store: EditorStore): UpdateFlow | undefined {
  return flows.get(store);
}

// Inside the host: makes the flow and checks once.
export function installUpdateCheck(store: EditorStore, save: () => Promise<boolean>, updater: UpdaterHost = hostUpdater): UpdateFlow {
  const flow = new UpdateFlow(store, updater, save);
  flows.set(store, flow);
  void flow.check();
  return flow;
}
