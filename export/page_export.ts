// Exporting the current page as an SVG, PNG or PDF file: the bytes are made first, then handed
// to where the file goes (the host's save dialog and file writing, or a download in a plain
// browser). The document, its file name and its unsaved mark are only ever read.

import type { CoreEditor } from '../app/core';
import type { EditorStore } from '../app/store';
import { measured, pngsToPdf, rasterizeSvg } from './rasterize';

export type ExportKind = 'png' | 'svg' | 'pdf';

export const EXPORT_FAILED = 'Could not export.';

// The SVG of every export: the whole page (grown to hold content beyond it) with 32 units around
// the content.
const EXPORT_PADDING = 32;

export const EXPORT_MEDIA_TYPES: Record<ExportKind, string> = {
  png: 'image/png',
  svg: 'image/svg+xml',
  pdf: 'application/pdf',
};

// A page as the exports take it: its SVG text with the export options.
export type PageSvg = () => string;

export const currentPageSvg =
  (editor: CoreEditor): PageSvg =>
  () =>
    editor.pageSvg(EXPORT_PADDING, false);

export const pageToPng = (page: PageSvg): Promise<Uint8Array> => rasterizeSvg(measured('svg text', page), 2);

export async function pagesToPdf(pages: readonly PageSvg[]): Promise<Uint8Array> {
  const pngs: Uint8Array[] = [];
  for (const page of pages) pngs.push(await pageToPng(page));
  return pngsToPdf(pngs);
}

export function exportBytes(editor: CoreEditor, kind: ExportKind): Promise<Uint8Array> {
  const page = currentPageSvg(editor);
  if (kind === 'svg') return Promise.resolve(measured('svg text', () => editor.pageSvgBytes(EXPORT_PADDING, false)));
  return kind === 'png' ? pageToPng(page) : pagesToPdf([page]);
}

// Where the bytes go: answers the name the status line shows, or null when the user cancelled.
export type SaveExport = (bytes: Uint8Array, suggestedName: string, kind: ExportKind) => Promise<string | null>;

// The sentence a failure carries: an Error's message, or the host's failure text (a plain
// string); none for anything else.
export function failureText(error: unknown): string | undefined {
  const text = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
  return text.trim() !== '' ? text : undefined;
}

export async function exportPage(store: EditorStore, kind: ExportKind, save: SaveExport): Promise<void> {
  const name = store.core.exportFileName(store.snapshot.fileName, kind);
  try {
    // Made before any dialog opens, so a page that cannot be exported asks for no target.
    const bytes = await exportBytes(store.editor, kind);
    const shown = await save(bytes, name, kind);
    if (shown !== null) store.setStatus(`Exported ${shown}`);
  } catch (e) {
    store.setStatus(failureText(e) ?? EXPORT_FAILED);
  }
}

export const EXPORT_COMMANDS: ReadonlyArray<[string, ExportKind]> = [
  ['file-export-png', 'png'],
  ['file-export-svg', 'svg'],
  ['file-export-pdf', 'pdf'],
];
