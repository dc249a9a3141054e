// The page's one editor store: the core's editor object plus what only the page holds (the
// status line, dialogs, the page's own commands). Every input goes through here; each answer of
// the core says what changed, and the store tells the canvas (which patches its elements) and
// the panels (which re-render from the snapshots) only when something they show did.

import { readZoom, writeZoom } from '../appearance/preferences';
import type { ChangeReport, CommandInfo, CommandState, Core, CoreEditor, EditorSnapshot, KeyInput, PanelState, ToolName } from './core';

export type CanvasListener = (report: ChangeReport) => void;
// A command the page runs itself: file, export, templates, appearance, tips, About.
export type PageCommand = () => void | Promise<void>;

export const START_STATUS = 'Draw a shape, or start from a template.';

export class EditorStore {
  readonly core: Core;
  readonly editor: CoreEditor;
  readonly hostPresent: boolean;
  snapshot: EditorSnapshot;
  panels: PanelState;
  status = START_STATUS;
  // Bumped on every change the panels may show; React subscribes to it.
  version = 0;

  private listeners = new Set<() => void>();
  private canvasListeners = new Set<CanvasListener>();
  private commands = new Map<string, PageCommand>();
  // The core's command table, read once: labels and tooltips never change while the page runs.
  private table: Map<string, CommandInfo>;

  constructor(core: Core, options: { hostPresent?: boolean; zoom?: number } = {}) {
    this.core = core;
    this.hostPresent = options.hostPresent ?? false;
    this.editor = new core.Editor(options.zoom ?? readZoom());
    this.snapshot = this.editor.state();
    this.panels = this.editor.panels();
    this.table = new Map(core.commands().map((c) => [c.id, c]));
  }

  // --- the command table ---------------------------------------------------------------------

  commandInfo(id: string): CommandInfo | undefined {
    return this.table.get(id);
  }
  tooltip(id: string): string {
    return this.table.get(id)?.tooltip ?? '';
  }
  // Enabled and active for the state as it is; an unknown id is neither.
  commandState(id: string): CommandState {
    return this.editor.commandState(id) ?? { enabled: false, active: false };
  }

  // --- subscriptions -----------------------------------------------------------------------

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };
  getVersion = (): number => this.version;

  onCanvasChange(listener: CanvasListener): () => void {
    this.canvasListeners.add(listener);
    return () => this.canvasListeners.delete(listener);
  }

  // Only the page's own rows of the core's table can be registered, so a misspelt id fails at
  // start-up instead of leaving a menu item that silently does nothing.
  registerCommand(id: string, run: PageCommand): void {
    if (this.table.get(id)?.owner !== 'page') throw new Error(`not a command the page runs: ${id}`);
    this.commands.set(id, run);
  }

  setStatus(text: string): void {
    this.status = text;
    this.notify();
  }

  notify(): void {
    this.version++;
    for (const l of this.listeners) l();
  }

  // Takes in what the core answered: refresh the snapshots, tell the canvas, store the zoom,
  // and run the page's own command when the core handed one back.
  apply(report: ChangeReport): ChangeReport {
    const zoomBefore = this.snapshot.zoom;
    this.snapshot = this.editor.state();
    // A drag or resize changes only positions and sizes, which no panel shows: the panels are
    // refreshed, and re-rendered, when it ends, not at every pointer move.
    const dragging = this.snapshot.gesture === 'move' || this.snapshot.gesture === 'resize';
    const panelsMayChange = report.selection || report.pageChanged || report.editing || (report.document && !dragging);
    if (panelsMayChange) this.panels = this.editor.panels();
    if (this.snapshot.zoom !== zoomBefore) {
      writeZoom(this.snapshot.zoom);
    }
    for (const l of this.canvasListeners) l(report);
    // The canvas patches itself from the report; the React controls re-render only when
    // something they show may have changed.
    const shown = panelsMayChange || report.view || report.tool || report.dirty || report.file || report.history || report.orderChanged;
    if (shown) this.notify();
    if (report.pageAction) this.runPageCommand(report.pageAction);
    return report;
  }

  runPageCommand(id: string): void {
    const run = this.commands.get(id);
    if (run) void run();
  }

  // --- input -------------------------------------------------------------------------------

  pointerDown = (x: number, y: number, button: number, shift: boolean) => this.apply(this.editor.pointerDown(x, y, button, shift));
  pointerMove = (x: number, y: number) => this.apply(this.editor.pointerMove(x, y));
  pointerUp = (x: number, y: number, shift: boolean) => this.apply(this.editor.pointerUp(x, y, shift));
  doubleClick = (x: number, y: number) => this.apply(this.editor.doubleClick(x, y));
  wheel = (x: number, y: number, dx: number, dy: number, ctrlOrMeta: boolean) => this.apply(this.editor.wheel(x, y, dx, dy, ctrlOrMeta));
  keyDown = (e: KeyInput, repeat: boolean) => this.apply(this.editor.keyDown(e, repeat, this.hostPresent));
  keyUp = (key: string) => this.apply(this.editor.keyUp(key));
  command = (id: string) => this.apply(this.editor.runCommand(id));
  contextMenuChoice = (id: string) => this.apply(this.editor.contextMenuChoice(id));
  editText = (text: string) => this.apply(this.editor.editText(text));
  endEditing = () => this.apply(this.editor.endEditing());
  formatShapes = (field: string, value = '') => this.apply(this.editor.formatShapes(field, value));
  formatConnectors = (field: string, value: string) => this.apply(this.editor.formatConnectors(field, value));
  layerAction = (action: string, layerId = '', value = '') => this.apply(this.editor.layerAction(action, layerId, value));
  renamePage = (pageId: string, typed: string) => this.apply(this.editor.renamePage(pageId, typed));
  deletePage = () => this.apply(this.editor.deletePage());
  setTool = (tool: ToolName) => this.apply(this.editor.setTool(tool));
  setShapeKind = (kind: string) => this.apply(this.editor.setShapeKind(kind));
  pickStencil = (id: string) => this.apply(this.editor.pickStencil(id));
  setViewport = (w: number, h: number) => this.apply(this.editor.setViewport(w, h));
  showPage = (pageId: string) => this.apply(this.editor.showPage(pageId));
  newDocument = () => this.apply(this.editor.newDocument());
  // False for an id that names no template.
  startTemplate(id: string): boolean {
    const report = this.editor.startTemplate(id);
    if (report) this.apply(report);
    return report !== null;
  }
  markSaved = (fileName: string, filePath: string | null, writtenRevision?: number) =>
    this.apply(this.editor.markSaved(fileName, filePath, writtenRevision ?? null));

  // The open file's bytes read again (after a change on disk) as one undo step; false with the
  // reason when they are refused, and the document stays as it was.
  reloadBytes(bytes: Uint8Array, fromArchive: boolean): { ok: boolean; message?: string } {
    const r = this.editor.reloadBytes(bytes, fromArchive);
    if (r.ok && r.report) this.apply(r.report);
    return { ok: r.ok, message: r.message };
  }

  // Opens a file's bytes; false (with the reason in the status line's hands) when refused.
  openBytes(bytes: Uint8Array, fromArchive: boolean, fileName: string, filePath: string | null): { ok: boolean; message?: string } {
    const r = this.editor.openBytes(bytes, fromArchive, fileName, filePath);
    if (r.ok && r.report) this.apply(r.report);
    return { ok: r.ok, message: r.message };
  }
}
