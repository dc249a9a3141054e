// New, Open, Save and Save As in an ordinary browser, without the desktop host: Open goes through
// the browser's file picker, and a save is a download under the suggested name. The document
// then keeps its file name and has no path, since the page never learns where a file lives.

import type { EditorStore } from '../../app/store';
import { confirmLeave } from './ConfirmLeave';
import { DIAGRAM_MEDIA_TYPE } from './diagram_archive';
import { OPEN_FAILED, SAVE_FAILED, diagramFileBytes, messageOf, openDiagramBytes } from './diagram_file';
import { suggestedSaveName } from './file_names';
import { newDocument } from './new_document';
import { installExportCommands } from '../../export/export_commands';
import { installTemplateCommand } from '../../templates/template_command';
import { EXPORT_MEDIA_TYPES } from '../../export/page_export';

export const OPEN_ACCEPT = '.tavrin,application/json';

export function installBrowserFileCommands(store: EditorStore): void {
  const save = () => downloadDiagram(store);
  store.registerCommand('file-new', () => newDocument(store, save));
  installTemplateCommand(store, save);
  store.registerCommand('file-open', () => pickAndOpen(store, save));
  store.registerCommand('file-save', async () => void (await save()));
  store.registerCommand('file-save-as', async () => void (await save()));
  // An export is downloaded under its export name; the status line shows that name.
  installExportCommands(store, async (bytes, name, kind) => {
    offerDownload(bytes, name, EXPORT_MEDIA_TYPES[kind]);
    return name;
  });
}

// Without the host, Save and Save As are the same: the archive's bytes offered as a download
// named as suggested. Only the unsaved mark changes; name and path stay as they were.
export async function downloadDiagram(store: EditorStore): Promise<boolean> {
  const { fileName, filePath } = store.snapshot;
  const name = suggestedSaveName(fileName);
  let file: { bytes: Uint8Array; revision: number };
  try {
    file = diagramFileBytes(store);
  } catch (e) {
    store.setStatus(messageOf(e) ?? SAVE_FAILED);
    return false;
  }
  offerDownload(file.bytes, name, DIAGRAM_MEDIA_TYPE);
  store.markSaved(fileName, filePath, file.revision);
  store.setStatus(`Saved ${name}`);
  return true;
}

function offerDownload(bytes: Uint8Array, name: string, type: string): void {
  const url = URL.createObjectURL(new Blob([bytes as Uint8Array<ArrayBuffer>], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.appendChild(link);
  link.click();
  link.remove();
  // The download has taken its copy long before this; until then the address must stay valid.
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

let picker: HTMLInputElement | null = null;

// The picker must open while the key press or click that asked for it is still being handled
// (browsers show it only then), so nothing is awaited before the click.
function pickAndOpen(store: EditorStore, save: () => Promise<boolean>): void {
  if (!picker) {
    picker = document.createElement('input');
    picker.type = 'file';
    picker.accept = OPEN_ACCEPT;
    picker.hidden = true;
    picker.setAttribute('aria-hidden', 'true');
    document.body.appendChild(picker);
  }
  const input = picker;
  input.value = ''; // so that picking the same file again is a change too
  input.onchange = () => {
    const file = input.files?.[0];
    input.value = '';
    if (file) void openPicked(store, file, save);
  };
  input.click();
}

// Read first, then ask about the open document, then replace it. Any failure ends in the status
// line and leaves the open document as it was.
async function openPicked(store: EditorStore, file: File, save: () => Promise<boolean>): Promise<void> {
  let bytes: Uint8Array;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch {
    store.setStatus(OPEN_FAILED);
    return;
  }
  if (!(await confirmLeave(store, save))) return;
  openDiagramBytes(store, bytes, file.name, null);
}
