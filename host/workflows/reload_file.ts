// The open file read again from its path after it changed on disk, as one undo step: the
// document shown until now is what undo returns to. Name and path stay.

import type { EditorStore } from '../../app/store';
import { invoke } from '../../app/host_bridge';
import { bytesOf } from './host_files';
import { documentEntry, isArchive } from './diagram_archive';
import { baseName } from './file_names';

// True when the file's version is now the document; false when it could not be read or loaded
// (the document stays as it was) or another document was opened meanwhile. `synced` is told the
// path once the document matches the file again.
export async function reloadOpenFile(store: EditorStore, synced: (path: string) => void): Promise<boolean> {
  const path = store.snapshot.filePath;
  if (path === null) return false;
  let bytes: Uint8Array | null;
  try {
    bytes = bytesOf(await invoke('read_file_bytes', { path }));
  } catch {
    return false;
  }
  if (bytes === null) return false;
  // The user may have opened another file while the bytes were on their way.
  if (store.snapshot.filePath !== path) return false;
  let fromArchive = false;
  if (isArchive(bytes)) {
    const entry = documentEntry(bytes, store.core.readLimits());
    if (!entry.ok) return false;
    bytes = entry.bytes;
    fromArchive = true;
  }
  let reloaded: { ok: boolean };
  try {
    reloaded = store.reloadBytes(bytes, fromArchive);
  } catch {
    reloaded = { ok: false };
  }
  if (!reloaded.ok) return false;
  synced(path);
  store.setStatus(`Reloaded ${baseName(path)}`);
  return true;
}
