// The WebAssembly core as the page sees it: types for the embind module that
// build/wasm/tavrin-core.js loads (see app/core_bindings.cpp and app/editor_bindings.cpp for
// what each call does). The loader is a plain script placed beside the page; it defines the
// global createTavrinCore.

export interface ChangeReport {
  pageAction: string;
  suppressDefault: boolean;
  document: boolean;
  pageChanged: boolean;
  orderChanged: boolean;
  objects: string[];
  selection: boolean;
  view: boolean;
  tool: boolean;
  dirty: boolean;
  file: boolean;
  editing: boolean;
  guides: boolean;
  aids: boolean;
  history: boolean;
}

export type ToolName = 'select' | 'pan' | 'shape' | 'text' | 'connector';

export interface EditorSnapshot {
  tool: ToolName;
  shapeKind: string;
  connectorKind: string;
  activeStencil: string | null;
  zoom: number;
  pan: { x: number; y: number };
  dirty: boolean;
  fileName: string;
  filePath: string | null;
  selection: string[];
  editingId: string | null;
  currentPageId: string;
  canUndo: boolean;
  canRedo: boolean;
  pendingSource: string | null;
  spaceMode: boolean;
  gesture: '' | 'pan' | 'draw' | 'connect' | 'resize' | 'move' | 'rubber';
}

export interface PanelState {
  pages: { id: string; name: string }[];
  currentPageId: string;
  canDeletePage: boolean;
  layers: { id: string; name: string; visible: boolean; locked: boolean; canMoveUp: boolean; canMoveDown: boolean }[];
  shapeCount: number;
  connectorCount: number;
  firstShape: {
    text: string;
    fill: string;
    stroke: string;
    strokeWidth: number;
    fontSize: number;
    fontWeight: number;
    fontStyle: string;
    bold: boolean;
    italic: boolean;
  } | null;
  firstConnector: { label: string; kind: string; endArrow: string } | null;
}

export interface EditingShape {
  id: string;
  x: number;
  y: number;
  w: number;
  h: number;
  text: string;
  fontSize: number;
  fontFamily: string;
  color: string;
  align: string;
}

export interface Fragment {
  id: string;
  markup: string;
  // A box, in page units, holding all the markup draws.
  x: number;
  y: number;
  w: number;
  h: number;
}

export interface Scene {
  paper: string;
  grid: string;
  connectors: Fragment[];
  shapes: Fragment[];
  aids: string;
}

export interface KeyInput {
  key: string;
  code: string;
  ctrl: boolean;
  meta: boolean;
  shift: boolean;
  alt: boolean;
  targetIsTextField: boolean;
}

export interface CoreEditor {
  pointerDown(x: number, y: number, button: number, shift: boolean): ChangeReport;
  pointerMove(x: number, y: number): ChangeReport;
  pointerUp(x: number, y: number, shift: boolean): ChangeReport;
  doubleClick(x: number, y: number): ChangeReport;
  wheel(x: number, y: number, dx: number, dy: number, ctrlOrMeta: boolean): ChangeReport;
  keyDown(e: KeyInput, repeat: boolean, hostPresent: boolean): ChangeReport;
  keyUp(key: string): ChangeReport;
  runCommand(id: string): ChangeReport;
  contextMenuChoice(id: string): ChangeReport;
  editText(text: string): ChangeReport;
  endEditing(): ChangeReport;
  formatShapes(field: string, value: string): ChangeReport;
  formatConnectors(field: string, value: string): ChangeReport;
  layerAction(action: string, layerId: string, value: string): ChangeReport;
  renamePage(pageId: string, typed: string): ChangeReport;
  deletePage(): ChangeReport;
  setTool(name: ToolName): ChangeReport;
  setShapeKind(kind: string): ChangeReport;
  // Arms the canvas with a stencil of the palette; an unknown id changes nothing.
  pickStencil(id: string): ChangeReport;
  // Starts an unsaved document from a template, named after it; null for an unknown id.
  startTemplate(id: string): ChangeReport | null;
  setViewport(width: number, height: number): ChangeReport;
  showPage(pageId: string): ChangeReport;
  newDocument(): ChangeReport;
  openJson(text: string, fileName: string, filePath: string | null): { ok: boolean; message?: string; report?: ChangeReport };
  openBytes(
    bytes: Uint8Array,
    fromArchive: boolean,
    fileName: string,
    filePath: string | null,
  ): {
    ok: boolean;
    message?: string;
    report?: ChangeReport;
  };
  // The open file's bytes read again after a change on disk: one undo step, name and path kept.
  reloadBytes(bytes: Uint8Array, fromArchive: boolean): { ok: boolean; message?: string; report?: ChangeReport };
  // The unsaved mark clears only if the document is still the one of writtenRevision.
  markSaved(fileName: string, filePath: string | null, writtenRevision: number | null): ChangeReport;
  documentRevision(): number;
  state(): EditorSnapshot;
  panels(): PanelState;
  editingShape(): EditingShape | null;
  // Only objects whose drawing meets the rectangle (page units); w < 0 for all.
  scene(x: number, y: number, w: number, h: number): Scene;
  fragments(ids: string[]): Fragment[];
  aids(): string;
  contextMenu(): { id: string; label: string; hint: string; enabled: boolean }[];
  commandState(id: string): CommandState | null;
  documentJson(): string;
  saveJson(): string;
  saveJsonBytes(): Uint8Array;
  // The current page as standalone SVG text, and as the UTF-8 bytes of an SVG file.
  pageSvg(padding: number, crop: boolean): string;
  pageSvgBytes(padding: number, crop: boolean): Uint8Array;
  delete(): void;
}

// One row of the core's command table.
export interface CommandInfo {
  id: string;
  label: string;
  tooltip: string;
  owner: 'core' | 'page';
  accelerator: string;
  keys: string[];
}

export interface CommandState {
  enabled: boolean;
  active: boolean;
}

// The reader's bound on a document's text and its two refusal sentences.
export interface ReadLimits {
  maxDocumentTextBytes: number;
  tooLarge: string;
  notADiagram: string;
}

export interface PrintPreparation {
  orientation: 'portrait' | 'landscape';
  pageRule: string;
  sheetSvg: string;
}

// A ready-made diagram a document can start from, in the dialog's order.
export interface TemplateInfo {
  id: string;
  name: string;
  description: string;
}

// An entry of the stencil palette; preview is the kind's outline as SVG path text at 24 by 16.
export interface StencilInfo {
  id: string;
  label: string;
  kind: string;
  group: string;
  preview: string;
}

export interface Core {
  Editor: new (zoom: number) => CoreEditor;
  templates(): TemplateInfo[];
  stencilGroups(): string[];
  stencils(): StencilInfo[];
  contextMenuPosition(x: number, y: number, w: number, h: number, windowW: number, windowH: number): { x: number; y: number };
  commands(): CommandInfo[];
  // The document's file name without a final ".tavrin", then the extension; "Diagram" when empty.
  exportFileName(fileName: string, extension: 'png' | 'svg' | 'pdf'): string;
  // The sheet's orientation, the print page style's rule and the SVG as the print sheet holds it.
  preparePrint(svg: string): PrintPreparation;
  appVersion(): string;
  readLimits(): ReadLimits;
  numberText(x: number): string;
}

declare global {
  interface Window {
    createTavrinCore?: (options?: object) => Promise<Core>;
  }
}

export async function loadCore(): Promise<Core> {
  if (!window.createTavrinCore) throw new Error('The editor core did not load.');
  return window.createTavrinCore();
}
