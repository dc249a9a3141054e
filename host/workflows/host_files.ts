// The document's file workflows inside the desktop host: New, Open (the host's open dialog, the
// recent files, the paths the program was launched with), Save and Save As (straight to the
// file's path, or through the host's save dialog), the host's copy of the unsaved mark, and
// leaving the window or the program only after the unsaved-changes question.
//
// Every failure ends in one status line; the host's own failure texts are plain strings, which
// the status line replaces with the workflow's sentence (see messageOf).

import type { EditorStore } from '../../app/store';
import { invoke, listen } from '../../app/host_bridge';
import { confirmLeave } from './ConfirmLeave';
import { OPEN_FAILED, SAVE_FAILED, diagramFileBytes, messageOf, openDiagramBytes } from './diagram_file';
import { baseName, suggestedSaveName } from './file_names';
import { newDocument } from './new_document';
import { askRecentFile } from './OpenRecent';
import { RecentFiles } from './recent_files';
import { installExportCommands } from '../../export/export_commands';
import { installTemplateCommand } from '../../templates/template_command';
import type { ExportKind } from '../../export/page_export';

const DIAGRAM_FILTER = { name: 'Tavrin diagram', extensions: ['tavrin'] };
const ALL_FILES_FILTER = { name: 'All files', extensions: ['*'] };
// One filter per exported kind, and no "All files": the file is of that kind.
const EXPORT_FILTERS: Record<ExportKind, { name: string; extensions: string[] }> = {
  png: { name: 'PNG image', extensions: ['png'] },
  svg: { name: 'SVG', extensions: ['svg'] },
  pdf: { name: 'PDF', extensions: ['pdf'] },
};

// A host call whose failure changes nothing the user needs to hear about.
const quietly = (call: Promise<unknown>): void => void call.catch(() => undefined);

// A file's contents as the host sends them: one number per byte. Anything else is no file.
export function bytesOf(reply: unknown): Uint8Array | null {
  if (!Array.isArray(reply)) return null;
  if (!reply.every((b) => Number.isInteger(b) && b >= 0 && b <= 255)) return null;
  return Uint8Array.from(reply as number[]);
}

// What the file workflows tell the watch on the open file (the apps folder's monitor), and ask
// it. Without one (a plain start, tests of the workflows alone) nothing is watched.
export interface FileSyncHooks {
  // The document is now a faithful copy of the file at path (it was opened from it).
  synced(path: string): void;
  // Before a save writes path: false when the file changed on disk unseen since we read or
  // wrote it (the save would replace that change, so it waits for the user's answer). Every
  // true is followed by writeEnded, with whether the file was written.
  beforeWrite(path: string): Promise<boolean>;
  writeEnded(path: string, written: boolean): void;
  // The window or the program is about to go.
  leave(): Promise<void>;
}

const NO_HOOKS: FileSyncHooks = {
  synced: () => undefined,
  beforeWrite: async () => true,
  writeEnded: () => undefined,
  leave: async () => undefined,
};

export const CHANGED_ON_DISK = 'This file was changed outside the app. Choose Reload or Keep mine first.';

// A dialog's answer: one path, or null for anything else (cancelled, several, empty).
const pathOf = (reply: unknown): string | null => (typeof reply === 'string' && reply !== '' ? reply : null);

class HostFiles {
  readonly recent = new RecentFiles();
  // Once the user has agreed to leave, a later close request of the window goes straight through.
  private leavingConfirmed = false;

  constructor(
    private readonly store: EditorStore,
    private readonly hooks: FileSyncHooks,
  ) {}

  // A plain save, as the unsaved-changes question's "Save" runs it.
  readonly save = (): Promise<boolean> => this.saveDocument(false);

  async loadRecent(): Promise<void> {
    try {
      this.recent.replace(await invoke('get_recent_files'));
    } catch {
      // the list stays empty
    }
  }

  // The host answers a successful open or save with the new list. Its failure (an unreadable
  // recent-files file, say) leaves the list as it was and takes nothing from the open or save,
  // which has already happened.
  private async remember(path: string): Promise<void> {
    try {
      this.recent.replace(await invoke('add_recent_file', { path }));
    } catch {
      // the recent list is a convenience; the file itself is open or written
    }
  }

  async openFromDialog(): Promise<void> {
    let chosen: string | null;
    try {
      chosen = pathOf(await invoke('dialog_open', { title: 'Open diagram', filters: [DIAGRAM_FILTER, ALL_FILES_FILTER] }));
    } catch {
      this.store.setStatus(OPEN_FAILED);
      return;
    }
    if (chosen !== null) await this.openPath(chosen);
  }

  async openRecent(): Promise<void> {
    const chosen = await askRecentFile(this.store, this.recent.current);
    if (chosen !== null) await this.openPath(chosen);
  }

  // Asks about the open document first, then reads; a file that cannot be read or is refused
  // leaves the open document as it was.
  async openPath(path: string): Promise<void> {
    if (!(await confirmLeave(this.store, this.save))) return;
    let bytes: Uint8Array | null;
    try {
      bytes = bytesOf(await invoke('read_file_bytes', { path }));
    } catch (e) {
      this.store.setStatus(messageOf(e) ?? OPEN_FAILED);
      return;
    }
    if (bytes === null) {
      this.store.setStatus(OPEN_FAILED);
      return;
    }
    if (openDiagramBytes(this.store, bytes, baseName(path), path)) {
      this.hooks.synced(path);
      await this.remember(path);
    }
  }

  // True when the document is in its file. Save writes to the document's path when it has one;
  // Save As, and Save without a path, ask for the target first, and a cancelled dialog is a
  // failure that changes nothing, not even the status line.
  async saveDocument(saveAs: boolean): Promise<boolean> {
    const { fileName, filePath } = this.store.snapshot;
    let target = saveAs ? null : filePath;
    if (target === null) {
      try {
        target = pathOf(
          await invoke('dialog_save', {
            title: 'Save As',
            default_name: suggestedSaveName(fileName),
            filters: [DIAGRAM_FILTER],
          }),
        );
      } catch {
        this.store.setStatus(SAVE_FAILED);
        return false;
      }
      if (target === null) return false;
    }
    if (!(await this.hooks.beforeWrite(target))) {
      this.store.setStatus(CHANGED_ON_DISK);
      return false;
    }
    let written: number;
    try {
      const { bytes, revision } = diagramFileBytes(this.store);
      await invoke('write_file_bytes', { path: target, contents: Array.from(bytes) });
      written = revision;
    } catch (e) {
      this.hooks.writeEnded(target, false);
      this.store.setStatus(messageOf(e) ?? SAVE_FAILED);
      return false;
    }
    const name = baseName(target);
    // Edits made while the write was under way are not in the file: they stay unsaved.
    this.store.markSaved(name, target, written);
    this.hooks.writeEnded(target, true);
    await this.remember(target);
    this.store.setStatus(`Saved ${name}`);
    return true;
  }

  // An export's bytes to the file the user picks; the name written, or null when cancelled. A
  // failure of the dialog or the write is thrown as the host's text for the status line.
  async saveExport(bytes: Uint8Array, suggestedName: string, kind: ExportKind): Promise<string | null> {
    const target = pathOf(await invoke('dialog_save', { title: 'Save As', default_name: suggestedName, filters: [EXPORT_FILTERS[kind]] }));
    if (target === null) return null;
    await invoke('write_file_bytes', { path: target, contents: Array.from(bytes) });
    return baseName(target);
  }

  // The window's close button or a Close item of the menu: the host holds the window open and
  // asks here.
  async closeWindow(): Promise<void> {
    if (!this.leavingConfirmed) {
      if (!(await confirmLeave(this.store, this.save))) return;
      this.leavingConfirmed = true;
      await this.hooks.leave();
      // The host must know before the window goes, or its exit guard would hold the program
      // open (and ask again) once the last window is gone.
      try {
        await invoke('permit_exit');
      } catch {
        // it never fails; and the window is to go either way
      }
    }
    // The window goes away before the reply could arrive.
    quietly(invoke('window_destroy'));
  }

  // Any other way of ending the program, held by the host while the document is unsaved.
  async exitProgram(): Promise<void> {
    if (!(await confirmLeave(this.store, this.save))) return;
    await this.hooks.leave();
    quietly(invoke('allow_app_exit'));
  }
}

// Tells the host the unsaved mark now and after every change, so that its exit guard knows.
function reportDirty(store: EditorStore): () => void {
  let sent: boolean | null = null;
  const update = () => {
    const { dirty } = store.snapshot;
    if (dirty === sent) return;
    sent = dirty;
    quietly(invoke('set_document_dirty', { dirty }));
  };
  update();
  // A change of the mark always re-renders the controls, so their subscription hears every one
  // (and not every pointer move of a drag, as the canvas's would).
  return store.subscribe(update);
}

const savers = new WeakMap<EditorStore, () => Promise<boolean>>();

// The plain save of the store's host workflows (what the unsaved-changes question's "Save" runs),
// for workflows outside this file that ask the question; one that never saves before that.
export function hostSave(store: EditorStore): () => Promise<boolean> {
  return savers.get(store) ?? (async () => false);
}

// Wires the file commands and the host's events to the store; returns the function that stops
// listening. While the page listens for the window's close requests the host hands them over
// instead of closing; once it stops, the host closes the window itself again.
export function installHostFileCommands(store: EditorStore, hooks: FileSyncHooks = NO_HOOKS): () => void {
  const files = new HostFiles(store, hooks);
  savers.set(store, files.save);
  store.registerCommand('file-new', () => newDocument(store, files.save));
  installTemplateCommand(store, files.save);
  store.registerCommand('file-open', () => files.openFromDialog());
  store.registerCommand('file-open-recent', () => files.openRecent());
  store.registerCommand('file-save', async () => void (await files.saveDocument(false)));
  store.registerCommand('file-save-as', async () => void (await files.saveDocument(true)));
  installExportCommands(store, (bytes, name, kind) => files.saveExport(bytes, name, kind));

  const stops = [
    reportDirty(store),
    listen<unknown>('app-menu', (id) => {
      if (typeof id === 'string') store.command(id);
    }),
    // Only the first launch path is opened.
    listen<unknown>('app-open-path', (paths) => {
      const first = Array.isArray(paths) ? pathOf(paths[0]) : null;
      if (first !== null) void files.openPath(first);
    }),
    listen('app-exit-requested', () => void files.exitProgram()),
    listen('window-close-requested', () => void files.closeWindow()),
  ];
  void files.loadRecent();

  return () => {
    for (const stop of stops) stop();
  };
}
