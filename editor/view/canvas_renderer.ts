// Draws the core's canvas scene into SVG elements and keeps them in step with the core's change
// reports.
//
// How it stays fast on big pages:
// - Only objects whose drawing box meets the screen (with half a screen to spare on each side)
//   are in the DOM; moving the view beyond that margin brings in what came into sight.
// - Each kind of content lives in its own <svg> layer, which the browser composites separately:
//   the paper, the connectors, the shapes, the editing aids. While a drag or resize runs, the
//   objects it changes move to "active" layers of their own (connectors still under all shapes),
//   so each pointer move repaints those few objects and not the thousands that stand still; at
//   the end they return to their places in the drawing order.
// - An object's element is replaced only when the core reports that its drawing changed.
//
// The markup comes from the core, which escapes every text of the document; nothing from a file
// reaches the DOM unescaped.

import type { ChangeReport, CoreEditor, EditorSnapshot, Fragment } from '../../app/core';

const SVG = 'http://www.w3.org/2000/svg';

export interface CanvasLayers {
  views: SVGGElement[]; // each layer's group under translate(pan) scale(zoom)
  paper: SVGGElement; // paper, shadow and grid
  connectors: SVGGElement;
  activeConnectors: SVGGElement; // connectors changing under a drag, still under all shapes
  shapes: SVGGElement;
  activeShapes: SVGGElement;
  aids: SVGGElement; // previews, guides and handles, on top
}

interface Box {
  x: number;
  y: number;
  w: number;
  h: number;
}

interface Drawn {
  el: SVGGElement;
  connector: boolean;
  active: boolean;
}

const overlaps = (a: Box, b: Box) => a.x < b.x + b.w && a.x + a.w > b.x && a.y < b.y + b.h && a.y + a.h > b.y;
const within = (inner: Box, outer: Box) =>
  inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w && inner.y + inner.h <= outer.y + outer.h;

export class CanvasRenderer {
  private drawn = new Map<string, Drawn>();
  // Drawing order of what the last scene held, for putting objects back after a drag.
  private order = new Map<string, number>();
  private connectors = new Set<string>();
  private cover: Box = { x: 0, y: 0, w: 0, h: 0 };
  private zoom = NaN;

  constructor(
    private readonly editor: CoreEditor,
    private readonly layers: CanvasLayers,
    private readonly viewport: () => { width: number; height: number },
  ) {}

  // The page rectangle on screen, grown by half a screen on every side.
  private coverFor(state: EditorSnapshot): Box {
    const { width, height } = this.viewport();
    const w = width / state.zoom,
      h = height / state.zoom;
    return { x: -state.pan.x / state.zoom - w / 2, y: -state.pan.y / state.zoom - h / 2, w: w * 2, h: h * 2 };
  }

  private visibleNow(state: EditorSnapshot): Box {
    const { width, height } = this.viewport();
    return { x: -state.pan.x / state.zoom, y: -state.pan.y / state.zoom, w: width / state.zoom, h: height / state.zoom };
  }

  rebuild(state: EditorSnapshot): void {
    this.cover = this.coverFor(state);
    const scene = this.editor.scene(this.cover.x, this.cover.y, this.cover.w, this.cover.h);
    this.drawn.clear();
    this.order.clear();
    this.connectors.clear();
    this.layers.paper.innerHTML = scene.paper + scene.grid;
    this.fill(this.layers.connectors, scene.connectors, true);
    this.fill(this.layers.shapes, scene.shapes, false);
    this.layers.activeConnectors.replaceChildren();
    this.layers.activeShapes.replaceChildren();
    this.layers.aids.innerHTML = scene.aids;
    this.zoom = state.zoom;
    this.placeViews(state);
  }

  update(report: ChangeReport, state: EditorSnapshot): void {
    if (report.pageChanged || report.orderChanged) {
      this.rebuild(state);
      return;
    }
    if (report.view) {
      if (state.zoom !== this.zoom || !within(this.visibleNow(state), this.cover)) {
        // Another zoom redraws the paper's one-pixel shadow; a view past the margin brings in
        // the objects that came into sight.
        this.rebuild(state);
        return;
      }
      this.placeViews(state);
    }
    const dragging = state.gesture === 'move' || state.gesture === 'resize';
    if (report.objects.length > 0 && !this.patch(this.editor.fragments(report.objects), dragging)) {
      this.rebuild(state);
      return;
    }
    if (!dragging) this.settle();
    if (report.aids || report.guides || report.view) this.layers.aids.innerHTML = this.editor.aids();
  }

  private placeViews(state: EditorSnapshot): void {
    const t = `translate(${state.pan.x} ${state.pan.y}) scale(${state.zoom})`;
    for (const v of this.layers.views) v.setAttribute('transform', t);
  }

  private fill(parent: SVGGElement, fragments: Fragment[], connector: boolean): void {
    const batch = document.createDocumentFragment();
    for (const f of fragments) {
      const el = document.createElementNS(SVG, 'g') as SVGGElement;
      el.dataset.id = f.id;
      el.innerHTML = f.markup;
      this.drawn.set(f.id, { el, connector, active: false });
      this.order.set(f.id, this.order.size);
      if (connector) this.connectors.add(f.id);
      batch.appendChild(el);
    }
    parent.replaceChildren(batch);
  }

  // Replaces the elements of changed objects, lifting them into the active layers while a drag
  // runs. False when an object in sight has no element and no known place in the drawing order,
  // which takes a rebuild.
  private patch(fragments: Fragment[], dragging: boolean): boolean {
    for (const f of fragments) {
      const d = this.drawn.get(f.id);
      if (f.markup === '') {
        if (d) {
          d.el.remove();
          this.drawn.delete(f.id);
        }
        continue;
      }
      if (!d) {
        if (!overlaps(f, this.cover)) continue; // still out of sight
        if (!this.order.has(f.id)) return false;
        const el = document.createElementNS(SVG, 'g') as SVGGElement;
        el.dataset.id = f.id;
        el.innerHTML = f.markup;
        // An object that came into sight: its kind decides its layer; its place comes from the order.
        const connector = this.connectors.has(f.id);
        const entry = { el, connector, active: false };
        this.drawn.set(f.id, entry);
        if (dragging) this.lift(entry);
        else this.putBack(f.id, entry);
        continue;
      }
      d.el.innerHTML = f.markup;
      if (dragging && !d.active) this.lift(d);
    }
    return true;
  }

  private lift(d: Drawn): void {
    d.active = true;
    (d.connector ? this.layers.activeConnectors : this.layers.activeShapes).appendChild(d.el);
  }

  // Returns every lifted object to its place in the drawing order.
  private settle(): void {
    for (const [id, d] of this.drawn) if (d.active) this.putBack(id, d);
  }

  private putBack(id: string, d: Drawn): void {
    d.active = false;
    const parent = d.connector ? this.layers.connectors : this.layers.shapes;
    const place = this.order.get(id) ?? Infinity;
    let before: Element | null = null;
    for (const child of parent.children) {
      const at = this.order.get((child as SVGGElement).dataset.id ?? '');
      if (at !== undefined && at > place) {
        before = child;
        break;
      }
    }
    parent.insertBefore(d.el, before);
  }
}
