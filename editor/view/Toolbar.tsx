// The drawing tools above the canvas: tools, shapes, connector kinds, align and auto-layout.
// Every button asks the core; the active marks are read back from its state.

import { Fragment, useSyncExternalStore } from 'react';
import type { ToolName } from '../../app/core';
import type { EditorStore } from '../../app/store';
import { SHAPE_PICKER, firstWord } from './shape_picker';
import './controls.css';
import './toolbar.css';

interface ToolButton {
  label: string;
  tooltip: string;
  run: (store: EditorStore) => void;
  active?: (store: EditorStore) => boolean;
  enabled?: (store: EditorStore) => boolean;
}

// A tool other than the shape tool also drops the picked stencil; the core has no call for that
// yet, so only the tool changes here.
const tool = (name: ToolName, label: string, tooltip: string): ToolButton => ({
  label,
  tooltip,
  run: (s) => s.setTool(name),
  active: (s) => s.snapshot.tool === name,
});

const shape = (kind: string, name: string): ToolButton => ({
  label: firstWord(name),
  tooltip: name,
  run: (s) => {
    s.setShapeKind(kind);
    s.setTool('shape');
  },
  active: (s) => s.snapshot.tool === 'shape' && s.snapshot.shapeKind === kind,
});

const connectorKind = (kind: string, label: string): ToolButton => ({
  label,
  tooltip: `${label} connector`,
  run: (s) => s.command(`format-connector-${kind}`),
  active: (s) => s.snapshot.connectorKind === kind,
});

const twoShapes = (s: EditorStore) => s.panels.shapeCount >= 2;
const align = (mode: string, label: string): ToolButton => ({
  label,
  tooltip: `Align ${mode}`,
  run: (s) => s.command(`arrange-align-${mode}`),
  enabled: twoShapes,
});

const layout = (id: string, label: string, tooltip: string): ToolButton => ({
  label,
  tooltip,
  run: (s) => s.command(`arrange-layout-${id}`),
});

// Groups are separated by dividers.
export const TOOLBAR: readonly (readonly ToolButton[])[] = [
  [tool('select', 'Select', 'Select (V)'), tool('pan', 'Hand', 'Pan (H or space)')],
  [...SHAPE_PICKER.map((e) => shape(e.kind, e.label)), tool('text', 'Text', 'Text (T)')],
  [
    tool('connector', 'Connector', 'Connector (L)'),
    connectorKind('straight', 'Straight'),
    connectorKind('elbow', 'Elbow'),
    connectorKind('curve', 'Curve'),
  ],
  [align('left', 'Left'), align('center', 'Center'), align('top', 'Top')],
  [
    layout('tb', 'Layout ↓', 'Auto-layout top to bottom'),
    layout('lr', 'Layout →', 'Auto-layout left to right'),
    layout('mind', 'Mind map', 'Auto-layout mind map'),
  ],
];

export function Toolbar({ store }: { store: EditorStore }) {
  useSyncExternalStore(store.subscribe, store.getVersion);
  return (
    <div className="toolbar" role="toolbar" aria-label="Drawing tools">
      {TOOLBAR.map((group, g) => (
        <Fragment key={g}>
          {g > 0 && <span className="toolbar-divider" role="separator" aria-orientation="vertical" />}
          {/* A group wraps onto the next row as a whole. */}
          <span className="toolbar-group">
            {group.map((b) => {
              const active = b.active?.(store) ?? false;
              return (
                <button
                  key={b.label}
                  type="button"
                  className={active ? 'ctl-btn is-active' : 'ctl-btn'}
                  title={b.tooltip}
                  aria-pressed={b.active ? active : undefined}
                  disabled={b.enabled ? !b.enabled(store) : false}
                  onClick={() => b.run(store)}
                >
                  {b.label}
                </button>
              );
            })}
          </span>
        </Fragment>
      ))}
    </div>
  );
}
