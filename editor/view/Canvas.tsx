// The canvas stage: the page drawn by CanvasRenderer, the pointer, wheel and double-click input
// forwarded to the core, the in-place text editor, and the right-click menu.

import { useEffect, useLayoutEffect, useRef, useState, useSyncExternalStore } from 'react';
import type { EditorStore } from '../../app/store';
import { CanvasRenderer } from './canvas_renderer';
import { ContextMenu } from './ContextMenu';
import { InPlaceEditor } from './InPlaceEditor';

export function Canvas({ store }: { store: EditorStore }) {
  useSyncExternalStore(store.subscribe, store.getVersion);
  const state = store.snapshot;
  const stageRef = useRef<HTMLDivElement>(null);
  const paperRef = useRef<SVGGElement>(null);
  const connectorsRef = useRef<SVGGElement>(null);
  const activeConnectorsRef = useRef<SVGGElement>(null);
  const shapesRef = useRef<SVGGElement>(null);
  const activeShapesRef = useRef<SVGGElement>(null);
  const aidsRef = useRef<SVGGElement>(null);
  const [menuAt, setMenuAt] = useState<{ x: number; y: number } | null>(null);

  // Drawing: the renderer patches its elements from each change report.
  useLayoutEffect(() => {
    const stage = stageRef.current!;
    const groups = [paperRef, connectorsRef, activeConnectorsRef, shapesRef, activeShapesRef, aidsRef].map((r) => r.current!);
    const renderer = new CanvasRenderer(
      store.editor,
      {
        views: groups,
        paper: paperRef.current!,
        connectors: connectorsRef.current!,
        activeConnectors: activeConnectorsRef.current!,
        shapes: shapesRef.current!,
        activeShapes: activeShapesRef.current!,
        aids: aidsRef.current!,
      },
      () => ({ width: stage.clientWidth, height: stage.clientHeight }),
    );
    renderer.rebuild(store.snapshot);
    return store.onCanvasChange((report) => renderer.update(report, store.snapshot));
  }, [store]);

  // The viewport size, for zoom to fit.
  useEffect(() => {
    const stage = stageRef.current!;
    const observer = new ResizeObserver(() => store.setViewport(stage.clientWidth, stage.clientHeight));
    observer.observe(stage);
    return () => observer.disconnect();
  }, [store]);

  // Pointer and wheel input. The wheel listener is not passive: zooming suppresses scrolling.
  useEffect(() => {
    const stage = stageRef.current!;
    const point = (e: MouseEvent) => {
      const r = stage.getBoundingClientRect();
      return [e.clientX - r.left, e.clientY - r.top] as const;
    };
    const down = (e: PointerEvent) => {
      if (e.button !== 0) return;
      if ((e.target as Element).closest('.in-place-editor, .context-menu')) return;
      stage.setPointerCapture(e.pointerId);
      store.pointerDown(...point(e), e.button, e.shiftKey);
    };
    const move = (e: PointerEvent) => store.pointerMove(...point(e));
    const up = (e: PointerEvent) => {
      if (stage.hasPointerCapture(e.pointerId)) stage.releasePointerCapture(e.pointerId);
      store.pointerUp(...point(e), e.shiftKey);
    };
    const dbl = (e: MouseEvent) => {
      if ((e.target as Element).closest('.in-place-editor')) return;
      store.doubleClick(...point(e));
    };
    const wheel = (e: WheelEvent) => {
      const r = store.wheel(...point(e), e.deltaX, e.deltaY, e.ctrlKey || e.metaKey);
      if (r.suppressDefault) e.preventDefault();
    };
    const menu = (e: MouseEvent) => {
      e.preventDefault();
      if ((e.target as Element).closest('.context-menu')) return;
      setMenuAt({ x: e.clientX, y: e.clientY });
    };
    const listeners: [string, (e: never) => void, AddEventListenerOptions?][] = [
      ['pointerdown', down],
      ['pointermove', move],
      ['pointerup', up],
      ['pointercancel', up],
      ['dblclick', dbl],
      ['wheel', wheel, { passive: false }],
      ['contextmenu', menu],
    ];
    for (const [type, fn, options] of listeners) stage.addEventListener(type, fn as EventListener, options);
    return () => {
      for (const [type, fn] of listeners) stage.removeEventListener(type, fn as EventListener);
    };
  }, [store]);

  const toolClass = `tool-${state.spaceMode ? 'pan' : state.tool}`;
  return (
    <div ref={stageRef} className={`canvas-stage ${toolClass}`} data-testid="canvas">
      {/* One composited layer each, so that what changes repaints apart from what does not. */}
      <svg className="canvas-layer" aria-label="Diagram canvas" role="img">
        <g ref={paperRef} className="canvas-paper" />
      </svg>
      <svg className="canvas-layer" aria-hidden="true">
        <g ref={connectorsRef} className="canvas-connectors" />
      </svg>
      <svg className="canvas-layer" aria-hidden="true">
        <g ref={activeConnectorsRef} className="canvas-connectors canvas-active" />
      </svg>
      <svg className="canvas-layer" aria-hidden="true">
        <g ref={shapesRef} className="canvas-shapes" />
      </svg>
      <svg className="canvas-layer" aria-hidden="true">
        <g ref={activeShapesRef} className="canvas-shapes canvas-active" />
      </svg>
      <svg className="canvas-layer" aria-hidden="true">
        <g ref={aidsRef} className="canvas-aids" />
      </svg>
      <InPlaceEditor store={store} />
      {menuAt && <ContextMenu store={store} at={menuAt} onClose={() => setMenuAt(null)} />}
    </div>
  );
}
