// Draws the core's canvas scene into SVG elements and keeps them in step with the core's change
// reports: one element per object, replaced only when the core says that object's drawing
// changed; everything is rebuilt only when objects came, went or were restacked, or another
// page is shown.
//
// The markup comes from the core, which escapes every text of the document; nothing from a file
// reaches the DOM unescaped.

import type { ChangeReport, CoreEditor, EditorSnapshot, Fragment } from '../../app/core';

const SVG = 'http://www.w3.org/2000/svg';

export interface CanvasLayers {
  view: SVGGElement;       // translate(pan) scale(zoom)
  paper: SVGGElement;      // paper, shadow and grid
  connectors: SVGGElement; // drawn under all shapes
  shapes: SVGGElement;
  aids: SVGGElement;       // previews, guides, handles on top
}

export class CanvasRenderer {
  private elements = new Map<string, SVGGElement>();
  private zoom = NaN;

  constructor(private readonly editor: CoreEditor, private readonly layers: CanvasLayers) {}

  rebuild(state: EditorSnapshot): void {
    const scene = this.editor.scene();
    this.elements.clear();
    this.layers.paper.innerHTML = scene.paper + scene.grid;
    this.fill(this.layers.connectors, scene.connectors);
    this.fill(this.layers.shapes, scene.shapes);
    this.layers.aids.innerHTML = scene.aids;
    this.zoom = state.zoom;
    this.placeView(state);
  }

  update(report: ChangeReport, state: EditorSnapshot): void {
    if (report.pageChanged || report.orderChanged) {
      this.rebuild(state);
      return;
    }
    if (report.objects.length > 0 && !this.patch(this.editor.fragments(report.objects))) {
      this.rebuild(state);
      return;
    }
    if (report.view) {
      // The paper's shadow is one screen pixel whatever the zoom: redraw it when the zoom moves.
      if (state.zoom !== this.zoom) {
        const scene = this.editor.scene();
        this.layers.paper.innerHTML = scene.paper + scene.grid;
        this.zoom = state.zoom;
      }
      this.placeView(state);
    }
    if (report.aids || report.guides || report.view) this.layers.aids.innerHTML = this.editor.aids();
  }

  private placeView(state: EditorSnapshot): void {
    this.layers.view.setAttribute('transform', `translate(${state.pan.x} ${state.pan.y}) scale(${state.zoom})`);
  }

  private fill(parent: SVGGElement, fragments: Fragment[]): void {
    const batch = document.createDocumentFragment();
    for (const f of fragments) {
      const g = document.createElementNS(SVG, 'g') as SVGGElement;
      g.dataset.id = f.id;
      g.innerHTML = f.markup;
      this.elements.set(f.id, g);
      batch.appendChild(g);
    }
    parent.replaceChildren(batch);
  }

  // Replaces the elements of changed objects; false when an object has no element yet (it was
  // hidden or not drawn before), which takes a rebuild to place in order.
  private patch(fragments: Fragment[]): boolean {
    for (const f of fragments) {
      const g = this.elements.get(f.id);
      if (!g) {
        if (f.markup === '') continue;
        return false;
      }
      if (f.markup === '') {
        g.remove();
        this.elements.delete(f.id);
      } else {
        g.innerHTML = f.markup;
      }
    }
    return true;
  }
}
