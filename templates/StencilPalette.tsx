// The stencil palette in the editor's left column: the core's entries under their group
// headings, each with a small picture of its kind's outline. Picking one arms the canvas; the
// entry stays marked for as long as the core keeps it the active stencil.

import { useMemo, useSyncExternalStore } from 'react';
import type { EditorStore } from '../app/store';
import type { StencilInfo } from '../app/core';
import './stencil_palette.css';

// The preview's frame: the outline is 24 by 16, with room around it for the stroke.
const PREVIEW_FILL = '#eef3fb';
const PREVIEW_STROKE = '#16397a';

function StencilPreview({ outline }: { outline: string }) {
  return (
    <svg className="stencil-preview" width="36" height="26" viewBox="-2 -2 28 20" aria-hidden="true">
      <path d={outline} fill={PREVIEW_FILL} stroke={PREVIEW_STROKE} strokeWidth="1.2" />
    </svg>
  );
}

export function StencilPalette({ store }: { store: EditorStore }) {
  useSyncExternalStore(store.subscribe, store.getVersion);
  // The tables are constant: read them once per store.
  const groups = useMemo(() => {
    const entries = store.core.stencils();
    return store.core.stencilGroups().map((name) => ({ name, entries: entries.filter((e: StencilInfo) => e.group === name) }));
  }, [store]);
  const active = store.snapshot.activeStencil;
  return (
    <aside className="stencil-column stencil-palette" aria-label="Stencils">
      <h2 className="stencil-heading">Stencils</h2>
      {groups.map((group) => (
        <section key={group.name} className="stencil-group" aria-label={group.name}>
          <h3 className="stencil-group-heading">{group.name}</h3>
          <div className="stencil-entries">
            {group.entries.map((e) => (
              <button
                key={e.id}
                type="button"
                className={e.id === active ? 'stencil-entry is-active' : 'stencil-entry'}
                title={e.label}
                aria-pressed={e.id === active}
                onClick={() => store.pickStencil(e.id)}
              >
                <StencilPreview outline={e.preview} />
                <span className="stencil-label">{e.label}</span>
              </button>
            ))}
          </div>
        </section>
      ))}
    </aside>
  );
}
