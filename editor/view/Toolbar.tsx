// The drawing tools above the canvas: tools, shapes, connector kinds, align and auto-layout.
// Every button but the shapes is a command of the core's table, which gives its tooltip and its
// enabled and active states; the toolbar only lays the buttons out and keeps their short labels.

import { Fragment, useSyncExternalStore } from 'react';
import type { ToolName } from '../../app/core';
import type { EditorStore } from '../../app/store';
import { SHAPE_PICKER, firstWord } from './shape_picker';
import './controls.css';
import './toolbar.css';

interface ToolButton {
  label: string;
  tooltip: (store: EditorStore) => string;
  run: (store: EditorStore) => void;
  // Whether the button shows a state at all, and the state now.
  active?: (store: EditorStore) => boolean;
  enabled: (store: EditorStore) => boolean;
}

const command = (id: string, label: string, showsState = false): ToolButton => ({
  label,
  tooltip: (s) => s.tooltip(id),
  run: (s) => s.command(id),
  active: showsState ? (s) => s.commandState(id).active : undefined,
  enabled: (s) => s.commandState(id).enabled,
});

// A tool chosen here also drops a picked stencil, which the tool keys leave alone: the toolbar's
// own call, with the command's tooltip and active state.
const tool = (name: ToolName, label: string): ToolButton => ({
  ...command(`tool-${name}`, label, true),
  run: (s) => s.setTool(name),
});

// The shapes are not commands: any kind of the picker, including those the menu has no item for.
const shape = (kind: string, name: string): ToolButton => ({
  label: firstWord(name),
  tooltip: () => name,
  run: (s) => {
    s.setShapeKind(kind);
    s.setTool('shape');
  },
  active: (s) => s.snapshot.tool === 'shape' && s.snapshot.shapeKind === kind,
  enabled: () => true,
});

// Groups are separated by dividers.
export const TOOLBAR: readonly (readonly ToolButton[])[] = [
  [tool('select', 'Select'), tool('pan', 'Hand')],
  [...SHAPE_PICKER.map((e) => shape(e.kind, e.label)), tool('text', 'Text')],
  [
    tool('connector', 'Connector'),
    command('format-connector-straight', 'Straight', true),
    command('format-connector-elbow', 'Elbow', true),
    command('format-connector-curve', 'Curve', true),
  ],
  [command('arrange-align-left', 'Left'), command('arrange-align-center', 'Center'), command('arrange-align-top', 'Top')],
  [command('arrange-layout-tb', 'Layout ↓'), command('arrange-layout-lr', 'Layout →'), command('arrange-layout-mind', 'Mind map')],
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
                  title={b.tooltip(store)}
                  aria-pressed={b.active ? active : undefined}
                  disabled={!b.enabled(store)}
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
