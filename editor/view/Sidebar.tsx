// The sidebar right of the canvas: the format panel over the layer list. Both show what the core
// reports for the current page and selection; every change, each keystroke included, is one call
// to the core, and the fields then show the document's value as it now is.

import { useId, useSyncExternalStore, type ReactNode } from 'react';
import type { PanelState } from '../../app/core';
import type { EditorStore } from '../../app/store';
import './controls.css';
import './sidebar.css';

export const FILL_SWATCHES = ['#eef3fb', '#ffffff', '#ffe3c2', '#fff4d6', '#d9efe8', '#f3d6e2', '#16397a'];
export const LINE_SWATCHES = ['#16397a', '#d9822b', '#333333', '#6b7280', '#1aa39a'];

export function Sidebar({ store }: { store: EditorStore }) {
  useSyncExternalStore(store.subscribe, store.getVersion);
  return (
    <aside className="sidebar" aria-label="Sidebar">
      <FormatPanel store={store} panels={store.panels} />
      <LayerList store={store} layers={store.panels.layers} />
    </aside>
  );
}

// --- format panel --------------------------------------------------------------------------

function FormatPanel({ store, panels }: { store: EditorStore; panels: PanelState }) {
  const shape = panels.shapeCount > 0 ? panels.firstShape : null;
  const connector = panels.connectorCount > 0 ? panels.firstConnector : null;
  return (
    <section className="sidebar-section format-panel" aria-labelledby="format-heading">
      <h2 id="format-heading" className="sidebar-heading">
        Format
      </h2>
      {!shape && !connector && <p className="sidebar-empty">Select a shape or a line to edit its style.</p>}
      {shape && <ShapeSection store={store} shape={shape} />}
      {connector && <ConnectorSection store={store} connector={connector} />}
    </section>
  );
}

function Field({ label, children }: { label: string; children: (id: string) => ReactNode }) {
  const id = useId();
  return (
    <div className="format-field">
      <label className="format-label" htmlFor={id}>
        {label}
      </label>
      {children(id)}
    </div>
  );
}

function Swatches({ name, colours, current, onPick }: { name: string; colours: string[]; current: string; onPick: (c: string) => void }) {
  return (
    <div className="format-field">
      <span className="format-label" id={`swatches-${name}`}>
        {name}
      </span>
      <div className="swatch-row" role="group" aria-labelledby={`swatches-${name}`}>
        {colours.map((c) => {
          const marked = c === current;
          return (
            <button
              key={c}
              type="button"
              className={marked ? 'ctl-swatch is-active' : 'ctl-swatch'}
              style={{ background: c }}
              title={c}
              aria-label={`${name} ${c}`}
              aria-pressed={marked}
              onClick={() => onPick(c)}
            />
          );
        })}
      </div>
    </div>
  );
}

function ShapeSection({ store, shape }: { store: EditorStore; shape: NonNullable<PanelState['firstShape']> }) {
  const { bold, italic } = shape;
  return (
    <div className="format-section">
      <Field label="Text">
        {(id) => (
          <textarea
            id={id}
            className="ctl-field"
            rows={3}
            value={shape.text}
            spellCheck={false}
            onChange={(e) => store.formatShapes('text', e.target.value)}
          />
        )}
      </Field>
      <Swatches name="Fill" colours={FILL_SWATCHES} current={shape.fill} onPick={(c) => store.formatShapes('fill', c)} />
      <Swatches name="Line" colours={LINE_SWATCHES} current={shape.stroke} onPick={(c) => store.formatShapes('stroke', c)} />
      <div className="format-pair">
        <Field label="Line width">
          {(id) => (
            <input
              id={id}
              className="ctl-field"
              type="number"
              min={0}
              max={8}
              step={0.25}
              value={shape.strokeWidth}
              onChange={(e) => store.formatShapes('lineWidth', e.target.value)}
            />
          )}
        </Field>
        <Field label="Font size">
          {(id) => (
            <input
              id={id}
              className="ctl-field"
              type="number"
              min={8}
              max={48}
              value={shape.fontSize}
              onChange={(e) => store.formatShapes('fontSize', e.target.value)}
            />
          )}
        </Field>
      </div>
      <div className="format-buttons">
        <button
          type="button"
          className={bold ? 'ctl-btn is-active' : 'ctl-btn'}
          aria-pressed={bold}
          onClick={() => store.formatShapes('bold')}
        >
          <b>Bold</b>
        </button>
        <button
          type="button"
          className={italic ? 'ctl-btn is-active' : 'ctl-btn'}
          aria-pressed={italic}
          onClick={() => store.formatShapes('italic')}
        >
          <i>Italic</i>
        </button>
      </div>
    </div>
  );
}

function ConnectorSection({ store, connector }: { store: EditorStore; connector: NonNullable<PanelState['firstConnector']> }) {
  return (
    <div className="format-section">
      <Field label="Line label">
        {(id) => (
          <input
            id={id}
            className="ctl-field"
            type="text"
            value={connector.label}
            spellCheck={false}
            onChange={(e) => store.formatConnectors('label', e.target.value)}
          />
        )}
      </Field>
      <Field label="Line style">
        {(id) => (
          <select id={id} className="ctl-field" value={connector.kind} onChange={(e) => store.formatConnectors('kind', e.target.value)}>
            <option value="straight">Straight</option>
            <option value="elbow">Elbow</option>
            <option value="curve">Curve</option>
          </select>
        )}
      </Field>
      <Field label="Arrow">
        {(id) => (
          <select
            id={id}
            className="ctl-field"
            value={connector.endArrow}
            onChange={(e) => store.formatConnectors('endArrow', e.target.value)}
          >
            <option value="arrow">End arrow</option>
            <option value="none">No arrow</option>
          </select>
        )}
      </Field>
    </div>
  );
}

// --- layer list ----------------------------------------------------------------------------

function LayerList({ store, layers }: { store: EditorStore; layers: PanelState['layers'] }) {
  // The core lists layers bottom first; the list shows the topmost first.
  const rows = [...layers].reverse();
  return (
    <section className="sidebar-section layer-list" aria-labelledby="layers-heading">
      <div className="layer-header">
        <h2 id="layers-heading" className="sidebar-heading">
          Layers
        </h2>
        <button type="button" className="ctl-btn ctl-btn-small" onClick={() => store.layerAction('add')}>
          Add
        </button>
      </div>
      <ul className="layer-rows">
        {rows.map((layer) => (
          <li key={layer.id} className="layer-row">
            <button
              type="button"
              className={layer.visible ? 'ctl-btn ctl-btn-small layer-visibility is-active' : 'ctl-btn ctl-btn-small layer-visibility'}
              title={layer.visible ? 'Hide layer' : 'Show layer'}
              aria-pressed={layer.visible}
              onClick={() => store.layerAction('visible', layer.id)}
            >
              {layer.visible ? '•' : '○'}
            </button>
            <button
              type="button"
              className={layer.locked ? 'ctl-btn ctl-btn-small layer-lock is-active' : 'ctl-btn ctl-btn-small layer-lock'}
              title={layer.locked ? 'Unlock layer' : 'Lock layer'}
              aria-pressed={layer.locked}
              onClick={() => store.layerAction('locked', layer.id)}
            >
              {layer.locked ? 'Lock' : 'Open'}
            </button>
            <input
              className="ctl-field layer-name"
              type="text"
              aria-label="Layer name"
              value={layer.name}
              spellCheck={false}
              onChange={(e) => store.layerAction('name', layer.id, e.target.value)}
            />
            <button
              type="button"
              className="ctl-btn ctl-btn-small"
              title="Bring layer up"
              disabled={!layer.canMoveUp}
              onClick={() => store.layerAction('up', layer.id)}
            >
              ↑
            </button>
            <button
              type="button"
              className="ctl-btn ctl-btn-small"
              title="Send layer down"
              disabled={!layer.canMoveDown}
              onClick={() => store.layerAction('down', layer.id)}
            >
              ↓
            </button>
          </li>
        ))}
      </ul>
    </section>
  );
}
